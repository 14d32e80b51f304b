/*
 * Builds a QDialog from a FaceDescription and serves the DialogControls interface on its widgets.
 * Build walks the controls in order: it creates one widget for each kind, places it in the
 * dialog's grid, in a group box's grid or in the button bar, and records it by id in widgets_,
 * labels_ and radioGroups_. The accessors find a widget by id and act on whichever Qt type
 * qobject_cast reveals. User actions pass through Clicked, EditChanged, DoubleClicked and event,
 * which emit a signal and then run the after-handlers hook, provided that a QPointer shows the
 * face still exists.
 */
#include "app/dialogs/DialogFace.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>

namespace vorel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string S(const QString& s) { return s.toStdString(); }

// The minimum width is the average character width times chars; for example, 7 px and 8 chars give
// 56 px. Zero or less keeps Qt's own minimum.
void SetMinimumChars(QWidget* widget, int chars) {
  if (chars > 0) widget->setMinimumWidth(widget->fontMetrics().averageCharWidth() * chars);
}

}  // namespace

// The title set here is the description's; MakeFace then overwrites it with the dialog's caption.
DialogFace::DialogFace(const FaceDescription& description, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(description.title));
  setObjectName(Q(description.className));
  Build(description);
}

DialogFace::~DialogFace() = default;

// at("") cannot throw once Build has run, since Build stores the dialog's own grid under "" before
// it reads any control.
QGridLayout* DialogFace::GridOf(const std::string& group) {
  auto it = grids_.find(group);
  // A control naming a group box not (yet) described lands in the dialog itself.
  return it != grids_.end() ? it->second : grids_.at("");
}

// Controls without an id cannot be reached by the accessors. If two controls share an id, the
// later widget replaces the earlier one in widgets_.
void DialogFace::Register(int id, QWidget* widget) {
  if (id == kNoId) return;
  widget->setObjectName(QString::number(id));
  widgets_[id] = widget;
}

void DialogFace::Build(const FaceDescription& description) {
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  grids_[""] = grid;
  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  // The bar is added to the window only if some control asks for it.
  bool barUsed = false;

  std::vector<QWidget*> tabOrder;
  const ControlDescription* previous = nullptr;
  // The id of the first radio of the current run, or kNoId when the previous control was not a
  // radio.
  int radioGroupId = kNoId;

  for (const ControlDescription& c : description.controls) {
    QGridLayout* place = GridOf(c.group);
    // In the bar the column is ignored: buttons line up left to right in description order, pushed
    // right by the stretch.
    auto put = [&](QWidget* w, int column) {
      if (c.row == kButtonBar) {
        bar->addWidget(w);
        barUsed = true;
      } else {
        place->addWidget(w, c.row, column, c.rowSpan, c.columnSpan);
      }
    };
    // An edit or a combo: its label, then the field one column further.
    auto putField = [&](QWidget* field) {
      if (c.caption.empty()) {
        put(field, c.column);
        return;
      }
      auto* label = new QLabel(Q(c.caption), this);
      label->setBuddy(field);
      labels_[c.id] = label;
      place->addWidget(label, c.row, c.column);
      place->addWidget(field, c.row, c.column + 1, c.rowSpan, c.columnSpan);
    };

    switch (c.kind) {
      case ControlKind::Button:
      case ControlKind::DefaultButton: {
        auto* button = new QPushButton(Q(c.caption), this);
        // The default button is the one Enter presses.
        button->setDefault(c.kind == ControlKind::DefaultButton);
        Register(c.id, button);
        const int id = c.id;
        // The id is captured by value, so each button reports its own id.
        connect(button, &QPushButton::clicked, this, [this, id] { Clicked(id); });
        put(button, c.column);
        tabOrder.push_back(button);
        break;
      }
      case ControlKind::Check: {
        auto* box = new QCheckBox(Q(c.caption), this);
        Register(c.id, box);
        const int id = c.id;
        connect(box, &QCheckBox::clicked, this, [this, id] { Clicked(id); });
        put(box, c.column);
        tabOrder.push_back(box);
        break;
      }
      case ControlKind::Radio: {
        auto* radio = new QRadioButton(Q(c.caption), this);
        Register(c.id, radio);
        // A run goes on only while the previous control is also a radio in the same group. A label
        // between two radios, or a radio in another box, starts a new QButtonGroup.
        const bool continues = previous != nullptr && previous->kind == ControlKind::Radio &&
                               previous->group == c.group && radioGroupId != kNoId;
        if (!continues) {
          // The group is keyed by the run's first radio: in the covariance face, kIdSvd holds SVD
          // as 0 and Toeplitz as 1.
          radioGroupId = c.id;
          RadioGroup& g = radioGroups_[c.id];
          g.group = new QButtonGroup(this);
        }
        RadioGroup& g = radioGroups_[radioGroupId];
        // Each button's id in the QButtonGroup is its position in the run.
        g.group->addButton(radio, static_cast<int>(g.buttons.size()));
        g.buttons.push_back(radio);
        const int id = c.id;
        connect(radio, &QRadioButton::clicked, this, [this, id] { Clicked(id); });
        put(radio, c.column);
        tabOrder.push_back(radio);
        break;
      }
      case ControlKind::Edit:
      case ControlKind::ReadOnlyEdit: {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(c.kind == ControlKind::ReadOnlyEdit);
        SetMinimumChars(edit, c.chars);
        Register(c.id, edit);
        const int id = c.id;
        // textEdited fires only on the user's typing, not on setText, so the logic's SetText does
        // not echo back as editChanged.
        connect(edit, &QLineEdit::textEdited, this, [this, id] { EditChanged(id); });
        putField(edit);
        tabOrder.push_back(edit);
        break;
      }
      case ControlKind::Static:
      case ControlKind::Label: {
        auto* label = new QLabel(this);
        // Plain text keeps captions such as "<<CNV-Left>>:" from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(Q(c.caption));
        if (c.lines > 0) {
          label->setWordWrap(true);
          // With 2 lines and a 16 px line spacing, the label is at least 32 px tall.
          label->setMinimumHeight(label->fontMetrics().lineSpacing() * c.lines);
        }
        SetMinimumChars(label, c.chars);
        Register(c.id, label);
        put(label, c.column);
        break;
      }
      case ControlKind::Combo: {
        auto* combo = new QComboBox(this);
        SetMinimumChars(combo, c.chars);
        Register(c.id, combo);
        putField(combo);
        tabOrder.push_back(combo);
        break;
      }
      case ControlKind::List:
      case ControlKind::ListExtended: {
        auto* view = new QListView(this);
        // The model is a child of the view and is deleted with it.
        auto* model = new QStringListModel(view);
        view->setModel(model);
        view->setUniformItemSizes(true);  // long lists lay out at once
        // Rows are never edited in place; only the logic changes them through SetLines.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A List allows one row; a ListExtended allows shift and control selection.
        view->setSelectionMode(c.kind == ControlKind::List ? QAbstractItemView::SingleSelection
                                                           : QAbstractItemView::ExtendedSelection);
        SetMinimumChars(view, c.chars);
        if (c.lines > 0) {
          // That many lines to start with, and whatever the dialog gives it beyond.
          view->setMinimumHeight(view->fontMetrics().lineSpacing() * c.lines +
                                 2 * view->frameWidth());
          // With an ignored vertical size hint, a long list does not push the dialog taller than
          // that minimum.
          view->setSizePolicy(view->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        }
        Register(c.id, view);
        const int id = c.id;
        connect(view, &QListView::doubleClicked, this,
                [this, id](const QModelIndex& index) { DoubleClicked(id, index.row()); });
        if (c.caption.empty()) {
          put(view, c.column);
        } else {
          // The caption goes above a list, not before it, and the stretch factor 1 gives the list
          // all extra height of the column.
          auto* column = new QVBoxLayout;
          auto* label = new QLabel(Q(c.caption), this);
          label->setBuddy(view);
          labels_[c.id] = label;
          column->addWidget(label);
          column->addWidget(view, 1);
          place->addLayout(column, c.row, c.column, c.rowSpan, c.columnSpan);
        }
        tabOrder.push_back(view);
        break;
      }
      case ControlKind::Group: {
        auto* box = new QGroupBox(Q(c.caption), this);
        auto* inner = new QGridLayout(box);
        // The inner grid is found by the box's title, so a later control whose group is this
        // caption lands inside the box. A box with no id is never registered; a second box with
        // the same title replaces the first in grids_.
        grids_[c.caption] = inner;
        put(box, c.column);
        break;
      }
    }
    // This points into description.controls, which stays alive for the whole loop.
    previous = &c;
    if (c.kind != ControlKind::Radio) radioGroupId = kNoId;
  }

  // Group boxes keep their controls together at the top when they grow.
  for (auto& [title, inner] : grids_) {
    // The empty row after the last used one takes all the extra height.
    if (!title.empty()) inner->setRowStretch(inner->rowCount(), 1);
  }
  if (barUsed) outer->addLayout(bar);
  // Tab order follows the description; labels, statics and group boxes take no part in it.
  for (size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

QWidget* DialogFace::control(int id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

QLabel* DialogFace::labelOf(int id) const {
  auto it = labels_.find(id);
  return it == labels_.end() ? nullptr : it->second;
}

// qobject_cast gives nullptr for an unknown id or a control that is not a list.
QListView* DialogFace::listView(int id) const { return qobject_cast<QListView*>(control(id)); }

QStringListModel* DialogFace::ModelOf(int id) const {
  QListView* view = listView(id);
  return view == nullptr ? nullptr : qobject_cast<QStringListModel*>(view->model());
}

// Id 0 reads the window title. Any other id is tried as an edit, label, button and combo in that
// order; list views and unknown ids read empty.
std::string DialogFace::Text(int id) const {
  if (id == 0) return S(windowTitle());
  QWidget* w = control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return S(edit->text());
  if (auto* label = qobject_cast<QLabel*>(w)) return S(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return S(button->text());
  if (auto* combo = qobject_cast<QComboBox*>(w)) return S(combo->currentText());
  return {};
}

void DialogFace::SetText(int id, const std::string& text) {
  if (id == 0) {
    setWindowTitle(Q(text));
    return;
  }
  QWidget* w = control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(Q(text));
    // Moving the cursor to 0 shows the start of a text longer than the field.
    edit->setCursorPosition(0);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(Q(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(Q(text));
  }
}

// For a run's first id it returns the checked button's position, or -1 when none is. Any other
// radio, or a check box, reads 1 or 0; a combo reads its current index; anything else reads -1.
int DialogFace::State(int id) const {
  if (auto it = radioGroups_.find(id); it != radioGroups_.end()) {
    const auto& buttons = it->second.buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->isChecked()) return static_cast<int>(i);
    }
    return -1;
  }
  QWidget* w = control(id);
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->isChecked() ? 1 : 0;
  return -1;
}

// setChecked emits no clicked, so setting a state never triggers commandClicked.
void DialogFace::SetState(int id, int state) {
  if (auto it = radioGroups_.find(id); it != radioGroups_.end()) {
    RadioGroup& g = it->second;
    // An index outside the run, such as -1, unchecks every button of the group.
    if (state >= 0 && state < static_cast<int>(g.buttons.size())) {
      g.buttons[state]->setChecked(true);
    } else {
      // No button chosen: an exclusive group cannot uncheck its last button.
      g.group->setExclusive(false);
      for (QAbstractButton* b : g.buttons) b->setChecked(false);
      g.group->setExclusive(true);
    }
    return;
  }
  QWidget* w = control(id);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // An index out of range leaves the combo with no current item.
    combo->setCurrentIndex(state >= 0 && state < combo->count() ? state : -1);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // Only 1 checks; any other value unchecks.
    button->setChecked(state == 1);
  }
}

// List rows come from the model, combo lines from its items; other controls give an empty vector.
std::vector<std::string> DialogFace::Lines(int id) const {
  std::vector<std::string> lines;
  if (QStringListModel* model = ModelOf(id)) {
    const QStringList list = model->stringList();
    lines.reserve(list.size());
    for (const QString& line : list) lines.push_back(S(line));
  } else if (auto* combo = qobject_cast<QComboBox*>(control(id))) {
    for (int i = 0; i < combo->count(); ++i) lines.push_back(S(combo->itemText(i)));
  }
  return lines;
}

void DialogFace::SetLines(int id, const std::vector<std::string>& lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) list.push_back(Q(line));
  if (QStringListModel* model = ModelOf(id)) {
    model->setStringList(list);
    // New rows invalidate the old selection, so it is cleared.
    listView(id)->selectionModel()->clear();
  } else if (auto* combo = qobject_cast<QComboBox*>(control(id))) {
    combo->clear();
    combo->addItems(list);
    // After a refill the combo shows no current item until SetState picks one.
    combo->setCurrentIndex(-1);
  }
}

// The rows come back sorted and without duplicates: ranges 2..4 and 7..7 give 2, 3, 4, 7.
std::vector<int> DialogFace::Selection(int id) const {
  std::vector<int> rows;
  QListView* view = listView(id);
  if (view == nullptr) return rows;
  // From the ranges: asking row by row costs the product of rows and ranges.
  for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// Rows out of range are dropped and duplicates removed, and a single-selection list keeps the
// smallest row. With 8 rows, {5, 3, 4, 9, 4} becomes {3, 4, 5}, selected as the single range 3..5.
void DialogFace::SetSelection(int id, const std::vector<int>& rows) {
  QListView* view = listView(id);
  if (view == nullptr) return;
  QAbstractItemModel* model = view->model();
  const int count = model->rowCount();
  std::vector<int> kept;
  for (int row : rows) {
    if (row >= 0 && row < count) kept.push_back(row);
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  if (view->selectionMode() == QAbstractItemView::SingleSelection && kept.size() > 1) {
    kept.erase(kept.begin() + 1, kept.end());
  }

  // Neighbouring rows as one range each, so that a long selection stays cheap.
  QItemSelection selection;
  for (size_t i = 0; i < kept.size();) {
    size_t j = i;
    while (j + 1 < kept.size() && kept[j + 1] == kept[j] + 1) ++j;
    selection.select(model->index(kept[i], 0), model->index(kept[j], 0));
    i = j + 1;
  }
  QItemSelectionModel* selectionModel = view->selectionModel();
  // ClearAndSelect replaces the whole old selection; an empty list of rows thus clears it.
  selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!kept.empty()) {
    const QModelIndex first = model->index(kept.front(), 0);
    // NoUpdate moves the current row to the first selected one without changing the selection.
    selectionModel->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    view->scrollTo(first);
  }
}

bool DialogFace::Enabled(int id) const {
  QWidget* w = control(id);
  // An unknown id reads as enabled. isEnabledTo(this) reflects the control and its group box,
  // whatever state the dialog itself is in.
  return w == nullptr || w->isEnabledTo(const_cast<DialogFace*>(this));
}

void DialogFace::SetEnabled(int id, bool enabled) {
  if (QWidget* w = control(id)) w->setEnabled(enabled);
  if (QLabel* label = labelOf(id)) label->setEnabled(enabled);
}

bool DialogFace::ReadOnly(int id) const {
  auto* edit = qobject_cast<QLineEdit*>(control(id));
  return edit != nullptr && edit->isReadOnly();
}

void DialogFace::SetReadOnly(int id, bool readOnly) {
  // Only edits can be made read-only; other ids are ignored.
  if (auto* edit = qobject_cast<QLineEdit*>(control(id))) edit->setReadOnly(readOnly);
}

// QDialog::reject is not called, so the window stays open until the host calls done().
void DialogFace::reject() {
  // Escape and the title bar's close are the Cancel button's: the logic decides.
  const QPointer<DialogFace> self(this);
  emit commandClicked(kIdCancel);
  if (self) AfterHandlers();
}

void DialogFace::Clicked(int id) {
  const QPointer<DialogFace> self(this);
  emit commandClicked(id);
  if (self) AfterHandlers();
}

void DialogFace::DoubleClicked(int listId, int row) {
  QListView* view = listView(listId);
  const QModelIndex index = view->model()->index(row, 0);
  // A row is selected before the signal so that the handler can read it through Selection: a
  // single-selection list replaces the selection, an extended one adds the row.
  if (!view->selectionModel()->isSelected(index)) {
    const bool single = view->selectionMode() == QAbstractItemView::SingleSelection;
    view->selectionModel()->select(
        index, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                   QItemSelectionModel::Rows);
  }
  const QPointer<DialogFace> self(this);
  emit listDoubleClicked(listId);
  if (self) AfterHandlers();
}

void DialogFace::EditChanged(int id) {
  const QPointer<DialogFace> self(this);
  emit editChanged(id);
  if (self) AfterHandlers();
}

bool DialogFace::event(QEvent* e) {
  // Qt handles the event first, so the activation signal sees the window's new state.
  const bool handled = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) {
    const QPointer<DialogFace> self(this);
    emit activationChanged(e->type() == QEvent::WindowActivate);
    if (self) AfterHandlers();
  }
  return handled;
}

void DialogFace::AfterHandlers() {
  // With no hook set, nothing runs.
  if (afterHandlers_) afterHandlers_();
}

}  // namespace vorel
