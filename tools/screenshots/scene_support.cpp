// SPDX-License-Identifier: GPL-3.0-or-later
// What the scenes need beyond clicks and blocks: answering a modal dialog
// while its own loop runs, and a scratch directory for the log files.
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "platform/platform.h"
#include "scenes.h"

namespace {

// Long enough for any dialog to come up under a loaded machine; a dialog that
// never appears must not hang the tool.
constexpr int poll_ms = 10;
constexpr int give_up_after_polls = 1000;
constexpr int watchdog_ms = 5000;

hwnd showing_dialog(int dialog_number) {
    for (hwnd window : top_level_windows()) {
        const window_record* record = find_window(window);
        if (record != nullptr && record->is_dialog && record->dialog_number == dialog_number &&
            is_window_visible(window)) {
            return window;
        }
    }
    return 0;
}

// Polls from inside the modal loop (its wait runs Qt's timers) until the
// dialog shows, then runs the script. A dialog that the script leaves open is
// cancelled a while later, so the scene always goes on.
void poll_for(int dialog_number, std::function<void(hwnd)> script, int polls_left) {
    QTimer::singleShot(poll_ms, [dialog_number, script = std::move(script), polls_left] {
        const hwnd dialog = showing_dialog(dialog_number);
        if (dialog == 0) {
            if (polls_left > 0) {
                poll_for(dialog_number, script, polls_left - 1);
            }
            return;
        }
        script(dialog);
        post_message(0, WM_NULL, 0, 0);  // the modal loop looks at its state again
        QTimer::singleShot(watchdog_ms, [dialog, dialog_number] {
            const window_record* record = find_window(dialog);
            if (record != nullptr && record->dialog_number == dialog_number) {
                end_dialog(dialog, IDCANCEL);
                post_message(0, WM_NULL, 0, 0);
            }
        });
    });
}

}  // namespace

void answer_modal(int dialog_number, std::function<void(hwnd)> script) {
    poll_for(dialog_number, std::move(script), give_up_after_polls);
}

const std::string& scene_directory() {
    static const std::unique_ptr<QTemporaryDir> dir =
        std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/zanvik-XXXXXX"));
    static const std::string path = dir->path().toStdString();
    return path;
}
