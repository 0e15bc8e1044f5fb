// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_top_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QUrl>
#include <QWheelEvent>

#include "platform/host.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/user_actions.h"
#include "qt/qt_bridge.h"
#include "qt/qt_fonts.h"
#include "qt/qt_paint_surface.h"
#include "qt/qt_text.h"

namespace {

// Carries a top-level window between its record and a Qt widget, both ways. The constructor and
// the apply methods bring the record's style, font, menu and bounds to the widget; the event
// handlers turn what the person does into user:: actions, and several then resync the widget with
// the model. Windows are held by handle and looked up when an event needs the record, since a
// record can go before its widget. Move, resize, close and state events send no action while
// qt_applying_model() holds, so applied changes do not come back as the person's.
Qt::WindowFlags flags_for(unsigned long style) {
    Qt::WindowFlags flags = Qt::Window;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a style
    // with only the border bit gets no title bar.
    if ((style & WS_CAPTION) != WS_CAPTION) {
        return flags | Qt::FramelessWindowHint;
    }
    // Only the boxes the style asks for: the display windows have no close box.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The minimise and maximise boxes count only together with WS_SYSMENU; a style with
    // WS_MINIMIZEBOX alone gets a bare title.
    if (style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (style & WS_MAXIMIZEBOX) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    return flags;
}

bool is_resizable(unsigned long style) {
    return (style & WS_THICKFRAME) != 0;
}

// Keeps the order of the drop and skips URLs that are not local files, so a mixed drop yields just
// its files. An empty result, also for a null mime, makes both drag handlers leave the event
// alone.
std::vector<std::string> local_files(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            // File names go to the file system as they are, not as display text.
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return paths;
}

// Searches depth first and returns a pointer into the given vectors, good only while they stay
// unchanged. An item with a popup is matched through its children, not by its own id; of two items
// with one id, the first wins.
const menu_item* find_item(const std::vector<menu_item>& items, int id) {
    for (const menu_item& item : items) {
        if (!item.popup.empty()) {
            if (const menu_item* found = find_item(item.popup, id)) {
                return found;
            }
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// Walks the built actions, not the record's items, and pairs them by the id that add_menu_items
// stored as data. The whole item tree is passed down at each level because find_item searches it
// from the top.
void apply_marks(const QList<QAction*>& actions, const std::vector<menu_item>& items) {
    for (QAction* action : actions) {
        if (action->menu()) {
            apply_marks(action->menu()->actions(), items);
        } else if (const menu_item* item = find_item(items, action->data().toInt())) {
            // Only marked items are checkable, so unmarked ones show no empty box.
            action->setCheckable(item->checked);
            action->setChecked(item->checked);
            action->setEnabled(!item->grayed);
        }
    }
}

}  // namespace

// Uses the same font that apply_menu gives the bar, so the strip reserved above the client area
// fits the bar's text; a font 16 high gives 24.
int menu_bar_height() {
    return QFontMetrics(dialog_font("", 0)).height() + 8;
}

client_area::client_area(hwnd window, bool owner_drawn, QWidget* parent)
    : QWidget(parent), window_(window), owner_drawn_(owner_drawn) {
    if (owner_drawn_) {
        // Qt no longer clears the area before a paint, so paintEvent has to cover all of it; its
        // white fill does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);  // the pointer's place, for the value under it
    }
}

void client_area::paintEvent(QPaintEvent*) {
    if (!owner_drawn_ || !find_window(window_)) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);  // the class background
    // Declared after the painter so that it is destroyed first: its destructor draws the lines and
    // texts still pending, and needs the painter active.
    qt_paint_surface surface(painter, font());
    paint_window(window_, surface);
}

void client_area::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (owner_drawn_ && event->button() == Qt::LeftButton) {
        user::press_mouse(window_, at.x(), at.y());
    } else if (owner_drawn_ && event->button() == Qt::RightButton) {
        user::press_right_mouse(window_, at.x(), at.y());
    }
}

void client_area::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (owner_drawn_ && event->button() == Qt::LeftButton) {
        user::release_mouse(window_, at.x(), at.y());
    } else if (owner_drawn_ && event->button() == Qt::RightButton) {
        user::release_right_mouse(window_, at.x(), at.y());
    }
}

void client_area::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The left button takes precedence: with both held, the move goes out as a left drag. Moves
    // with no button held arrive too, because the constructor turned mouse tracking on.
    if (owner_drawn_ && (event->buttons() & Qt::LeftButton) == 0 &&
        (event->buttons() & Qt::RightButton) != 0) {
        user::move_mouse_right_held(window_, at.x(), at.y());
    } else if (owner_drawn_) {
        user::move_mouse(window_, at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0);
    }
}

void client_area::wheelEvent(QWheelEvent* event) {
    // Whole notches, signed: WHEEL_DELTA is 120, so an angle of 240 gives 2 and -120 gives -1. A
    // result of 0 sends nothing.
    const int notches = event->angleDelta().y() / WHEEL_DELTA;
    if (owner_drawn_ && notches != 0) {
        user::turn_wheel(window_, event->position().toPoint().x(), event->position().toPoint().y(),
                         notches);
    }
}

top_window::top_window(const window_record& record)
    : QWidget(nullptr, flags_for(record.style)), window_(record.handle) {
    setFont(dialog_font(record.font_name, record.font_size));
    setWindowTitle(from_1252(record.text));
    setAcceptDrops(true);  // whether a drop is taken is the record's accepts_files
    client_ = new client_area(record.handle, !record.is_dialog, this);
    if (!record.is_dialog) {
        setAutoFillBackground(false);
    }
    // The menu comes before the geometry, which reads menu_bar_ to decide how far down the client
    // area starts. client_ must exist by then as well.
    apply_menu(record);
    apply_geometry(record);
}

// The record's bounds include the frame while Qt sizes the widget inside it, so the insets come
// off: 400 wide with 4 left and right gives 392. The menu bar lies inside the widget: of a height
// of 300, a 24 bar leaves 276 to the client. Sizes are kept at 1 or more.
void top_window::apply_geometry(const window_record& r) {
    const frame_insets in = current_host().insets_for(r.style, false);
    const int width = std::max(1, r.bounds.width() - in.left - in.right);
    const int height = std::max(1, r.bounds.height() - in.top - in.bottom);
    if (is_resizable(r.style)) {
        // Lifts the limits an earlier setFixedSize may have left, which would otherwise hold the
        // resize back.
        setMinimumSize(1, 1);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
    move(r.bounds.left, r.bounds.top);
    const int bar = menu_bar_ ? menu_bar_height() : 0;
    if (menu_bar_) {
        menu_bar_->setGeometry(0, 0, width, bar);
    }
    client_->setGeometry(0, bar, width, std::max(1, height - bar));
}

// Recurses into popups, with each action and menu owned by the widget it is added to. The actions
// hold only the id and text of their items; checks and graying come afterwards from apply_marks.
void top_window::add_menu_items(QWidget* into, const std::vector<menu_item>& items) {
    for (const menu_item& item : items) {
        if (item.separator) {
            auto* separator = new QAction(into);
            separator->setSeparator(true);
            into->addAction(separator);
            continue;
        }
        if (!item.popup.empty()) {
            auto* menu = new QMenu(from_1252(item.text), into);
            const hwnd h = window_;
            // The window sets its items' marks as they stand before they show.
            connect(menu, &QMenu::aboutToShow, this, [h] {
                user::open_menu(h);
                qt_resync(h);
            });
            add_menu_items(menu, item.popup);
            into->addAction(menu->menuAction());
            continue;
        }
        auto* action = new QAction(from_1252(item.text), into);
        action->setData(item.id);
        // Handle and id are copied for the lambda, which outlives this loop and its reference to
        // the item. With this window as the connection's context, the connection ends when the
        // window is destroyed.
        const hwnd h = window_;
        const int id = item.id;
        connect(action, &QAction::triggered, this, [h, id] {
            user::choose_menu_item(h, id);
            qt_resync(h);
        });
        into->addAction(action);
    }
}

// The bar is built once, so later calls change only the marks: new texts or items in the record do
// not reach it. An empty menu leaves things as they are, including a bar already built.
void top_window::apply_menu(const window_record& r) {
    if (r.menu.empty()) {
        return;
    }
    if (!menu_bar_) {
        menu_bar_ = new QMenuBar(this);
        menu_bar_->setNativeMenuBar(false);
        menu_bar_->setFont(dialog_font("", 0));
        add_menu_items(menu_bar_, r.menu);
    }
    apply_marks(menu_bar_->actions(), r.menu);
}

void top_window::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    const window_record* r = find_window(window_);
    if (qt_applying_model() || !r || !isVisible() || isMinimized()) {
        return;
    }
    const QPoint at = pos();  // the frame's top-left corner, as the record keeps it
    // Only a position that differs from the record is the person's move; an event that reports the
    // recorded place is dropped.
    if (at.x() != r->bounds.left || at.y() != r->bounds.top) {
        user::move(window_, at.x(), at.y());
        qt_resync(window_);
    }
}

void top_window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The children are laid out before the checks below, so bar and client fill the widget also
    // when the size came from the model or the record is gone.
    const int bar = menu_bar_ ? menu_bar_height() : 0;
    if (menu_bar_) {
        menu_bar_->setGeometry(0, 0, width(), bar);
    }
    client_->setGeometry(0, bar, width(), std::max(1, height() - bar));
    const window_record* r = find_window(window_);
    if (qt_applying_model() || !r || !isVisible() || isMinimized() || !is_resizable(r->style)) {
        return;
    }
    // The reverse of apply_geometry, with the same insets: 392 inside plus 4 and 4 is 400, and if
    // the record already says 400 by the same height, nothing is sent.
    const frame_insets in = current_host().insets_for(r->style, false);
    const int outer_w = width() + in.left + in.right;
    const int outer_h = height() + in.top + in.bottom;
    if (outer_w != r->bounds.width() || outer_h != r->bounds.height()) {
        user::resize(window_, outer_w, outer_h);
        qt_resync(window_);
    }
}

void top_window::closeEvent(QCloseEvent* event) {
    // The model decides whether the window goes; the widget goes when its record does.
    event->ignore();
    if (!qt_applying_model() && find_window(window_)) {
        user::close(window_);
    }
}

void top_window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !qt_applying_model()) {
        const window_record* r = find_window(window_);
        // A disabled window that gets activated has its owned windows raised instead of any action
        // being sent to the model.
        if (r && !r->enabled) {
            qt_raise_owned(window_);
        }
        return;
    }
    if (event->type() != QEvent::WindowStateChange || qt_applying_model() ||
        !find_window(window_)) {
        return;
    }
    // The widget's state is compared with the one last shown, so one change sends one action. A
    // change that is neither, such as maximising, sends no action but still resyncs.
    if (isMinimized() && !qt_shown_minimized(window_)) {
        user::minimize(window_);
    } else if (!isMinimized() && qt_shown_minimized(window_)) {
        user::restore(window_);
    }
    qt_resync_top_levels();
}

void top_window::keyPressEvent(QKeyEvent* event) {
    const window_record* r = find_window(window_);
    // Qt::Key_Return is the main key and Qt::Key_Enter the one on the keypad; a dialog takes both
    // alike. Keys handled here do not reach QWidget.
    if (r && r->is_dialog && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        user::press_enter(window_);
        return;
    }
    if (r && r->is_dialog && event->key() == Qt::Key_Escape) {
        user::press_escape(window_);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool top_window::focusNextPrevChild(bool next) {
    const window_record* r = find_window(window_);
    if (!r || !r->is_dialog) {
        return QWidget::focusNextPrevChild(next);
    }
    // The model is told whether to go backwards, hence the negation: Shift+Tab arrives with next
    // false. Returning true tells Qt the focus is dealt with, so it does not move it a second
    // time.
    user::press_tab(window_, !next);
    qt_resync(window_);
    return true;
}

void top_window::dragEnterEvent(QDragEnterEvent* event) {
    const window_record* r = find_window(window_);
    if (r && r->accepts_files && !local_files(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void top_window::dropEvent(QDropEvent* event) {
    // The record is asked again, since it may have gone or stopped taking files since the drag
    // entered.
    const window_record* r = find_window(window_);
    const std::vector<std::string> paths = local_files(event->mimeData());
    if (r && r->accepts_files && !paths.empty()) {
        event->acceptProposedAction();
        user::drop_files(window_, paths);
        qt_resync(window_);
    }
}
