// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_controls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVariant>

#include "platform/messages.h"
#include "platform/user_actions.h"
#include "qt/qt_bridge.h"
#include "qt/qt_fitted_text.h"
#include "qt/qt_static_label.h"
#include "qt/qt_text.h"

namespace {

constexpr const char* handle_property = "zanvik_handle";

hwnd handle_of(const QObject* object) {
    return static_cast<hwnd>(object->property(handle_property).toUInt());
}

unsigned arrow_key(int key) {
    switch (key) {
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        default:
            return 0;
    }
}

// The arrow keys on a button go to the model, which moves the focus within
// the button's group (and the mark among radio buttons); edit fields and
// lists keep their own use of them.
bool forward_arrow(hwnd control, const QKeyEvent& key) {
    const window_record* r = find_window(control);
    const unsigned vk = arrow_key(key.key());
    if (!r || vk == 0 || !is_button(r->kind) || (key.modifiers() & ~Qt::KeypadModifier) != 0) {
        return false;
    }
    user::press_arrow(r->owner, vk);
    qt_resync(control);
    return true;
}

// Reports a control that the user focused (mouse, Tab) to the model, so the
// dialog's keyboard handling knows where Enter and Escape go, and passes the
// arrow keys on buttons to the model.
class focus_reporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !qt_applying_model()) {
            return forward_arrow(handle_of(watched), *static_cast<QKeyEvent*>(event));
        }
        if (event->type() == QEvent::FocusIn && !qt_applying_model()) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const hwnd h = handle_of(watched);
            if (h != 0 && reason != Qt::OtherFocusReason && reason != Qt::ActiveWindowFocusReason &&
                get_focus() != h) {
                user::focus(h);
            }
        }
        return false;
    }
};

// Made once and kept for the whole run: a QObject must not be destroyed among
// the exit-time destructors, after the application object is gone.
focus_reporter& the_focus_reporter() {
    static focus_reporter* const reporter = new focus_reporter;
    return *reporter;
}

void click_control(hwnd control) {
    user::click(control);
    qt_resync(control);
}

Qt::Alignment static_alignment(unsigned long style) {
    switch (style & 0x3) {
        case SS_CENTER:
            return Qt::AlignHCenter | Qt::AlignTop;
        case SS_RIGHT:
            return Qt::AlignRight | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

QWidget* make_button(const window_record& c, QWidget* parent) {
    const hwnd h = c.handle;
    QAbstractButton* button = nullptr;
    switch (c.kind) {
        case control_kind::picture_button:
            button =
                new picture_button(c.id, c.bitmap, (c.style & 0xF) == BS_DEFPUSHBUTTON, parent);
            break;
        case control_kind::auto_check_box:
        case control_kind::check_box:
            button = new model_check_box(parent);
            button->setCheckable(true);
            break;
        case control_kind::auto_radio_button:
            button = new model_radio_button(parent);
            button->setCheckable(true);
            break;
        default:
            button = new QPushButton(parent);
            static_cast<QPushButton*>(button)->setDefault((c.style & 0xF) == BS_DEFPUSHBUTTON);
            break;
    }
    QObject::connect(button, &QAbstractButton::clicked, button, [h] { click_control(h); });
    return button;
}

QWidget* make_static(const window_record& c, QWidget* parent) {
    auto* label = new static_label(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(static_alignment(c.style));
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    // A static taller than two lines wraps its words; a one-line field never
    // does, so a value that just fits is not broken in two.
    label->setWordWrap(c.bounds.height() >= 2 * label->fontMetrics().height());
    return label;
}

QWidget* make_edit(const window_record& c, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    const hwnd dialog = c.owner;
    const int id = c.id;
    const hwnd h = c.handle;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [dialog, id, h](const QString& text) {
        if (const window_record* r = find_window(h)) {
            user::type_text(dialog, id, to_model(*r, text));
        }
        qt_resync(h);
    });
    return edit;
}

QWidget* make_list(const window_record& c, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An entry wider than the list keeps both its ends (file names that share
    // a long start differ at their end), scrolls into view, and shows whole
    // as its tooltip.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    const hwnd dialog = c.owner;
    const int id = c.id;
    const hwnd h = c.handle;
    // The selection, not the current row: a list that gets the focus makes its
    // first entry current without selecting it, and the user has chosen nothing.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [dialog, id, h, list] {
        const QList<QListWidgetItem*> chosen = list->selectedItems();
        const int row = chosen.isEmpty() ? -1 : list->row(chosen.front());
        const window_record* r = find_window(h);
        if (row >= 0 && r && r->selection != row) {
            user::select_entry(dialog, id, row);
        }
        qt_resync(h);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [dialog, id, h, list](QListWidgetItem* item) {
                         user::double_click_entry(dialog, id, list->row(item));
                         qt_resync(h);
                     });
    return list;
}

// A one-line static shows its text fitted to its rectangle (qt_fitted_text.h);
// a taller one wraps its words.
void apply_static_text(QLabel* label, const window_record& c, const QString& text) {
    QFont base = label->parentWidget() ? label->parentWidget()->font() : label->font();
    fitted_text fitted{text, base, false};
    if (!label->wordWrap()) {
        fitted =
            fit_text(text, base, label->contentsRect().width(), (c.style & SS_PATHELLIPSIS) != 0);
    }
    if (label->font() != fitted.font) {
        label->setFont(fitted.font);
    }
    if (label->text() != fitted.shown) {
        label->setText(fitted.shown);
    }
    const QString tip = fitted.shortened ? text : from_1252(c.tooltip);
    if (label->toolTip() != tip) {
        label->setToolTip(tip);
    }
}

void apply_text(QWidget* w, const window_record& c) {
    const QString text = from_model(c, c.text);
    if (auto* label = dynamic_cast<QLabel*>(w)) {
        apply_static_text(label, c, c.file_name_text ? text : with_visible_controls(text));
    } else if (auto* edit = dynamic_cast<QLineEdit*>(w)) {
        if (edit->text() != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(text);
            edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
        }
    } else if (auto* shade = dynamic_cast<shade_widget*>(w)) {
        shade->set_caption(text);
        if (const QString tip = from_1252(c.tooltip); shade->toolTip() != tip) {
            shade->setToolTip(tip);
        }
    } else if (auto* button = dynamic_cast<QAbstractButton*>(w)) {
        if (button->text() != text) {
            button->setText(text);
            button->update();
        }
    }
}

// A static's size is fixed where the model puts it: a label of another size
// would ask its window for a layout pass at every new text, and the decoders
// give a hundred new texts per block.
void place_control(QWidget* w, const window_record& c) {
    if (dynamic_cast<QLabel*>(w) != nullptr) {
        w->setFixedSize(c.bounds.width(), c.bounds.height());
        w->move(c.bounds.left, c.bounds.top);
        return;
    }
    w->setGeometry(c.bounds.left, c.bounds.top, c.bounds.width(), c.bounds.height());
}

void apply_check(QWidget* w, const window_record& c) {
    if (auto* button = dynamic_cast<QAbstractButton*>(w); button && button->isCheckable()) {
        const QSignalBlocker block(button);
        button->setChecked(c.check != 0);
    }
}

// A list entry as the list shows it: control bytes (a WOD label's line feed)
// as a box, as statics show them, so that each entry stays one line; file
// names as they are.
QString shown_entry(const window_record& c, const std::string& item) {
    const QString text = from_model(c, item);
    return c.file_name_text ? text : with_visible_controls(text);
}

// An entry shows its whole text as its tooltip (a name cut in its middle can
// be read whole), answered from the text itself rather than stored twice.
class list_entry : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    QVariant data(int role) const override {
        return QListWidgetItem::data(role == Qt::ToolTipRole ? Qt::DisplayRole : role);
    }
};

void insert_entries(QListWidget* list, const window_record& c, int first, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string& item = c.items[static_cast<std::size_t>(first + i)];
        list->insertItem(first + i, new list_entry(shown_entry(c, item)));
    }
}

void apply_list(QWidget* w, const window_record& c) {
    auto* list = dynamic_cast<QListWidget*>(w);
    if (!list) {
        return;
    }
    const QSignalBlocker block(list);
    bool same = list->count() == static_cast<int>(c.items.size());
    for (int i = 0; same && i < list->count(); ++i) {
        same = list->item(i)->text() == shown_entry(c, c.items[static_cast<std::size_t>(i)]);
    }
    if (!same) {
        list->clear();
        insert_entries(list, c, 0, static_cast<int>(c.items.size()));
    }
}

void apply_selection(QWidget* w, const window_record& c) {
    auto* list = dynamic_cast<QListWidget*>(w);
    if (!list) {
        return;
    }
    const QSignalBlocker block(list);
    if (c.selection >= 0 && c.selection < list->count()) {
        list->setCurrentRow(c.selection);
        list->scrollToItem(list->item(c.selection));
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

}  // namespace

QWidget* make_control_widget(const window_record& c, QWidget* parent) {
    QWidget* w = nullptr;
    switch (c.kind) {
        case control_kind::push_button:
        case control_kind::picture_button:
        case control_kind::auto_check_box:
        case control_kind::check_box:
        case control_kind::auto_radio_button:
            w = make_button(c, parent);
            break;
        case control_kind::shade:
            w = new shade_widget(c.style, parent);
            break;
        case control_kind::edit:
            w = make_edit(c, parent);
            break;
        case control_kind::list_box:
            w = make_list(c, parent);
            break;
        case control_kind::static_text:
        case control_kind::none:
            w = make_static(c, parent);
            break;
    }
    w->setProperty(handle_property, QVariant(static_cast<unsigned>(c.handle)));
    w->installEventFilter(&the_focus_reporter());
    apply_control_fully(w, c);
    if (c.kind == control_kind::shade) {
        w->lower();  // under the controls that follow it in the template
    }
    return w;
}

void apply_control(QWidget* w, const window_record& c, window_change what) {
    switch (what) {
        case window_change::moved:
            place_control(w, c);
            apply_text(w, c);  // fitted to the new width
            break;
        case window_change::shown:
            w->setVisible(c.visible);
            break;
        case window_change::enabled:
            w->setEnabled(c.enabled);
            break;
        case window_change::text:
            apply_text(w, c);
            break;
        case window_change::check:
            apply_check(w, c);
            break;
        case window_change::list:
            apply_list(w, c);
            apply_selection(w, c);
            break;
        case window_change::selection:
            apply_selection(w, c);
            break;
        case window_change::invalidated:
            w->update();
            break;
        default:
            break;
    }
}

void add_list_entries(QWidget* w, const window_record& c, int first, int count) {
    auto* list = dynamic_cast<QListWidget*>(w);
    if (!list) {
        return;
    }
    const bool in_step = first >= 0 && count >= 0 && first <= list->count() &&
                         list->count() + count == static_cast<int>(c.items.size());
    if (!in_step) {
        apply_control(w, c, window_change::list);  // compares the whole list
        return;
    }
    const QSignalBlocker block(list);
    insert_entries(list, c, first, count);
}

void apply_control_fully(QWidget* w, const window_record& c) {
    for (window_change what : {window_change::moved, window_change::text, window_change::check,
                               window_change::list, window_change::enabled, window_change::shown}) {
        apply_control(w, c, what);
    }
}
