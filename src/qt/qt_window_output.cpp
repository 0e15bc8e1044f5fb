// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt host's saving and printing: Qt's file dialog for the name, the
// window's picture from qt_window_picture, and Qt's print and page setup
// dialogs over one printer whose settings last for the run.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include "qt/qt_host.h"
#include "qt/qt_text.h"
#include "qt/qt_window_picture.h"

namespace {

QString name_filter(const save_file_type& type) {
    return from_1252(type.description) + QStringLiteral(" (*.") +
           QString::fromLatin1(type.extension.c_str()) + QStringLiteral(")");
}

// The printer's page in the screen's pixels, and the scale that fits the
// picture into it; the painter then draws as on the screen.
void print_picture(hwnd window, QPrinter& printer, QPainter& painter) {
    rect client;
    get_client_rect(window, client);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double scale = std::min(page.width() / std::max(1, client.width()),
                                  page.height() / std::max(1, client.height()));
    painter.scale(scale, scale);
    paint_window_picture(window, painter);
}

}  // namespace

int qt_host::run_dialog(QDialog& dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    if (cancel_after_ms_ >= 0) {
        QTimer::singleShot(cancel_after_ms_, &dialog, [&dialog] { dialog.reject(); });
    }
    // The watched descriptors stay live, as under a message box: the comm
    // driver goes on taking the serial line's bytes into its queue however
    // long the person takes, and the notification it posts is handled once
    // the dialog is closed.
    return dialog.exec();
}

namespace {

// The size a saved picture of the window has, for the dialog's title: at
// twice the scale it has twice the window's pixels each way.
QString picture_size_note(hwnd window) {
    rect client;
    if (!get_client_rect(window, client)) {
        return {};
    }
    const qreal ratio = screen_pixel_ratio();
    return QStringLiteral(" (pictures %1 \u00D7 %2 pixels)")
        .arg(qCeil(client.width() * ratio))
        .arg(qCeil(client.height() * ratio));
}

}  // namespace

QPrinter& qt_host::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

std::optional<save_file_choice> qt_host::ask_save_file_name(
    hwnd owner, const std::string& title, const std::vector<save_file_type>& types,
    const std::string& suggested) {
    QFileDialog dialog(widget_for(owner), from_1252(title) + picture_size_note(owner));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const save_file_type& type : types) {
        filters << name_filter(type);
    }
    dialog.setNameFilters(filters);
    dialog.selectFile(QFile::decodeName(suggested.c_str()));
    if (run_dialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    save_file_choice choice;
    choice.path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    choice.type = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return choice;
}

bool qt_host::write_window_picture(hwnd window, picture_format format, const std::string& path,
                                   std::string& error) {
    // The desktop saves the pixels its user sees: twice as many each way at
    // twice the scale.
    return write_window_picture_at(window, format, path, error, screen_pixel_ratio());
}

print_result qt_host::print_window(hwnd window, std::string& error) {
    QPrintDialog dialog(&printer(), widget_for(window));
    if (run_dialog(dialog) != QDialog::Accepted) {
        return print_result::cancelled;
    }
    // Device pixels the size of the screen's, so that fonts keep the
    // proportions they have on the screen; the page scale does the rest.
    const QScreen* screen = QGuiApplication::primaryScreen();
    printer().setResolution(screen ? static_cast<int>(screen->logicalDotsPerInch()) : 96);
    QPainter painter;
    if (!painter.begin(&printer())) {
        error = "the printer cannot be opened";
        return print_result::failed;
    }
    print_picture(window, printer(), painter);
    if (!painter.end()) {
        error = "the printer did not take the page";
        return print_result::failed;
    }
    return print_result::printed;
}

void qt_host::page_setup_dialog(hwnd owner) {
    QPageSetupDialog dialog(&printer(), widget_for(owner));
    run_dialog(dialog);
}

void qt_host::printer_setup_dialog(hwnd owner) {
    // The print dialog chooses the printer and its options; accepted, they
    // stay for the next print, and nothing is printed now.
    QPrintDialog dialog(&printer(), widget_for(owner));
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // Its button confirms the choice here; it prints nothing.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
        }
    }
    run_dialog(dialog);
}
