#pragma once
// OpenBLAS on one thread for a while.

namespace vorel {

// Keeps OpenBLAS's own threads out while it lives, restoring their number
// after: for the regions where our threads already take every core, and
// OpenBLAS's threads would only wait (spinning) for a core and slow both.
// The number is the library's, for the whole process.
class SerialBlas {
 public:
  SerialBlas();
  ~SerialBlas();
  SerialBlas(const SerialBlas&) = delete;
  SerialBlas& operator=(const SerialBlas&) = delete;

 private:
  int previous_;
};

}  // namespace vorel
