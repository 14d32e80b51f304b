#include "engine/SerialBlas.h"

// OpenBLAS's thread controls (its cblas.h declares them; that header is not
// the one the system may pick for cblas.h, so they are declared here).
extern "C" {
int openblas_get_num_threads(void);
void openblas_set_num_threads(int threads);
}

namespace vorel {

SerialBlas::SerialBlas() : previous_(openblas_get_num_threads()) {
  if (previous_ > 1) openblas_set_num_threads(1);
}

SerialBlas::~SerialBlas() {
  if (previous_ > 1) openblas_set_num_threads(previous_);
}

}  // namespace vorel
