// SPDX-License-Identifier: GPL-3.0-or-later
// Filling list boxes with 60,000 entries through the desktop host, against
// filling a bare QListWidget of the same size with the same strings: Select
// Graph's list entry by entry (LB_ADDSTRING), and Select File's file list from
// a directory of 60,000 files (LB_DIR, whose floor lists the directory too).
// The log file argument is not read: the entries are made here.
#include <QApplication>
#include <QListWidget>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "qt/qt_host.h"
#include "resources/file_selection_ids.h"
#include "resources/select_graph_ids.h"
#include "resources/templates.h"
#include "support/ratio_runner.h"

namespace {

constexpr int ENTRY_COUNT = 60000;

lresult quiet_dialog(hwnd, unsigned, wparam, lparam) {
    return 0;
}

lparam text_param(const std::string& text) {
    return static_cast<lparam>(reinterpret_cast<std::intptr_t>(text.c_str()));
}

// Names as a station's pass logs and a graph's entries look.
std::vector<std::string> make_names() {
    std::vector<std::string> names;
    names.reserve(ENTRY_COUNT);
    char name[64];
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        std::snprintf(name, sizeof name, "P%06d_%02d%02d.DAT", 100000 + i, i % 24, i % 60);
        names.emplace_back(name);
    }
    return names;
}

std::filesystem::path make_directory(const std::vector<std::string>& names) {
    char pattern[] = "/tmp/zanvik-list-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    for (const std::string& name : names) {
        std::ofstream(std::filesystem::path(made) / name);
    }
    return made;
}

// A bare list widget the size of the dialog's list, shown beside it, with
// uniform entry heights as the host's lists have (else the floor would spend
// most of its time measuring every entry).
QListWidget* bare_list_like(hwnd dialog, int id, qt_host& host) {
    auto* list = new QListWidget;
    list->setUniformItemSizes(true);
    list->resize(host.widget_for(get_dlg_item(dialog, id))->size());
    list->show();
    return list;
}

void fill_bare(QListWidget* list, const std::vector<std::string>& names) {
    list->clear();
    for (const std::string& name : names) {
        list->addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    }
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    const bench_options bench = parse_bench_options(
        argc, argv, "Times filling list boxes with 60,000 entries against a bare QListWidget.");
    qt_host host;
    set_host(&host);
    install_zanvik_resources();
    const std::vector<std::string> names = make_names();

    const hwnd graphs = create_dialog(SELECT_GRAPH_DIALOG, 0, quiet_dialog);
    QListWidget* bare = bare_list_like(graphs, SELECT_GRAPH_LIST, host);
    QApplication::processEvents();
    const ratio_figures added = measure_ratio(
        bench.rounds, [&] { fill_bare(bare, names); },
        [&] {
            send_dlg_item_message(graphs, SELECT_GRAPH_LIST, LB_RESETCONTENT, 0, 0);
            for (const std::string& name : names) {
                send_dlg_item_message(graphs, SELECT_GRAPH_LIST, LB_ADDSTRING, 0, text_param(name));
            }
            QApplication::processEvents();
        });

    const std::filesystem::path directory = make_directory(names);
    const std::string pattern = (directory / "*.DAT").string();
    const hwnd files = create_dialog(FILE_SELECTION_DIALOG, 0, quiet_dialog);
    QApplication::processEvents();
    const ratio_figures listed = measure_ratio(
        bench.rounds, [&] { fill_bare(bare, list_directory(pattern, 0)); },
        [&] {
            send_dlg_item_message(files, SELECT_FILE_FILE_LIST, LB_RESETCONTENT, 0, 0);
            send_dlg_item_message(files, SELECT_FILE_FILE_LIST, LB_DIR, 0, text_param(pattern));
            QApplication::processEvents();
        });
    const bool complete =
        send_dlg_item_message(graphs, SELECT_GRAPH_LIST, LB_GETCOUNT, 0, 0) == ENTRY_COUNT &&
        send_dlg_item_message(files, SELECT_FILE_FILE_LIST, LB_GETCOUNT, 0, 0) == ENTRY_COUNT;

    std::filesystem::remove_all(directory);
    delete bare;
    destroy_window(files);
    destroy_window(graphs);
    host.process_events();
    set_host(nullptr);
    if (!complete) {
        std::fprintf(stderr, "a list did not get all %d entries\n", ENTRY_COUNT);
        return 1;
    }
    print_ratio("list fill of 60,000 entries (LB_ADDSTRING) / bare QListWidget", 1.5, added);
    print_ratio("directory of 60,000 files (LB_DIR) / listing and bare QListWidget", 1.5, listed);
    return 0;
}
