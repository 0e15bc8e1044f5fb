// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_file_menu.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "common/bwcc.h"
#include "graph/graph_csv.h"
#include "graph/graph_state.h"
#include "graph/graph_table.h"
#include "graph/wod_channels.h"
#include "platform/messages.h"
#include "platform/whole_file.h"
#include "platform/window.h"
#include "platform/window_output.h"
#include "resources/graph_menu_ids.h"

namespace {

// The values are indexes into offered_types(), and graph.saved_type holds one between saves, so
// both lists must keep the same order.
enum saved_type { SAVE_PNG, SAVE_PDF, SAVE_CSV };

const std::vector<save_file_type>& offered_types() {
    static const std::vector<save_file_type> types = {
        {"PNG image", "png"}, {"PDF document", "pdf"}, {"CSV values", "csv"}};
    return types;
}

std::string lower(std::string text) {
    for (char& c : text) {
        // tolower is undefined for a negative char, which a byte above 127 can be, hence the cast
        // to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The type that the name's extension names, or -1.
int type_of_name(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "/a.b/graph" has no extension and gives
    // -1.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return -1;
    }
    const std::string extension = lower(path.substr(dot + 1));
    for (std::size_t i = 0; i < offered_types().size(); ++i) {
        if (offered_types()[i].extension == extension) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool write_text(const std::string& path, const std::string& text, std::string& error) {
    return write_file_bytes(path, text, error);
}

// The type comes as an argument and is never read from the temporary name. CSV takes the default
// branch, its table built from the graph state at the time of the save.
bool write_graph(hwnd window, int type, const std::string& temporary, std::string& error) {
    switch (type) {
        case SAVE_PNG:
            return write_window_picture(window, picture_format::png, temporary, error);
        case SAVE_PDF:
            return write_window_picture(window, picture_format::pdf, temporary, error);
        default:
            return write_text(temporary, graph_csv(plotted_table()), error);
    }
}

void save_to(hwnd window, const std::string& path, int type) {
    std::string error;
    const bool saved = write_whole_file(
        path,
        [&](const std::string& temporary, std::string& why) {
            return write_graph(window, type, temporary, why);
        },
        error);
    if (!saved) {
        bwcc_message_box(window, "Cannot save " + path + ": " + error, "File Error",
                         MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Set only after a successful write, so a failure leaves save_graph with the earlier name and
    // type, or still with none.
    graph.saved_path = path;
    graph.saved_type = type;
}

// A path saved earlier comes back whole, with its directory and extension, even if another channel
// has been selected since. Without one, the channel's name is used, or "Graph" when the selected
// row is outside the table.
std::string suggested_name() {
    if (!graph.saved_path.empty()) {
        return graph.saved_path;
    }
    const bool plotted = graph.selected_row < WOD_CHANNEL_COUNT;
    std::string name = plotted ? wod_channels[graph.selected_row].name : "Graph";
    // "BCR O/P V" names a file, not a directory "BCR O".
    for (char& c : name) {
        if (c == '/') {
            c = '-';
        }
    }
    return name + ".png";
}

}  // namespace

void grey_file_items_without_graph(hwnd window) {
    const bool drawn =
        graph.selected_row < WOD_CHANNEL_COUNT && !graph.samples.empty() && graph.x_step > 0;
    for (int id : {CMD_SAVE, CMD_SAVE_AS, CMD_PRINT}) {
        enable_menu_item(window, id, MF_BYCOMMAND | (drawn ? MF_ENABLED : MF_GRAYED));
    }
}

// A cancelled dialog or an empty name returns before anything is written or remembered.
void save_graph_as(hwnd window) {
    const auto choice = ask_save_file_name(window, "Save Graph", offered_types(), suggested_name());
    if (!choice || choice->path.empty()) {
        return;
    }
    std::string path = choice->path;
    // A known extension wins over the type picked in the dialog: "pass.PDF" with PNG picked is
    // written as PDF under that name. With CSV picked, "pass" becomes "pass.csv" and "pass.txt"
    // becomes "pass.txt.csv".
    int type = type_of_name(path);
    if (type < 0) {
        // The dialog's type is checked because it indexes offered_types() below; one out of range
        // falls back to PNG.
        const bool known =
            choice->type >= 0 && choice->type < static_cast<int>(offered_types().size());
        type = known ? choice->type : SAVE_PNG;
        path += "." + offered_types()[static_cast<std::size_t>(type)].extension;
    }
    save_to(window, path, type);
}

// save_to sets path and type together, so a path that is not empty comes with the type it was
// written as.
void save_graph(hwnd window) {
    if (graph.saved_path.empty()) {
        save_graph_as(window);
    } else {
        save_to(window, graph.saved_path, graph.saved_type);
    }
}

void print_graph(hwnd window) {
    std::string error;
    // Only a failed result shows a box; any other ends the command silently.
    if (print_window(window, error) == print_result::failed) {
        bwcc_message_box(window, "Cannot print the graph: " + error, "Print Error",
                         MB_OK | MB_ICONEXCLAMATION);
    }
}

void graph_page_setup(hwnd window) {
    page_setup_dialog(window);
}

void graph_printer_setup(hwnd window) {
    printer_setup_dialog(window);
}
