#include "decode_graph.h"

#include <string>
#include <vector>

#include "common/app_windows.h"
#include "decode_graph_output.h"
#include "decode_input.h"
#include "decode_pictures.h"
#include "decode_report.h"
#include "decode_session.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/whole_file.h"
#include "platform/window.h"
#include "recording/playback.h"
#include "records/record_text.h"

namespace {

std::string utf8_of(const std::string& text) {
    std::string out;
    append_utf8_from_1252(out, text);
    return out;
}

// The graph window of the played file, with its client area at the asked
// size and the asked scaling, chosen through its own menu.
hwnd open_graph(const decode_options& options) {
    user::click(windows.playback_window, PLAYBACK_GRAPH_BUTTON);
    const hwnd window = windows.graph_window;
    if (window == 0) {
        return 0;
    }
    if (options.graph_size) {
        rect outer, client;
        get_window_rect(window, outer);
        get_client_rect(window, client);
        user::resize(window, options.graph_size->width + outer.width() - client.width(),
                     options.graph_size->height + outer.height() - client.height());
    }
    if (options.auto_scale != (graph.auto_scale == 1)) {
        user::choose_menu_item(window, CMD_AUTO_SCALE);
    }
    return window;
}

// "&Load": the list as the dialog shows it, and the entry `wanted` chosen
// with OK when given and listed; otherwise the dialog is cancelled.
std::vector<std::string> load(decode_session& session, hwnd window, const std::string& wanted,
                              bool& chosen) {
    std::vector<std::string> entries;
    chosen = false;
    session.host->answer_next_modal([&](hwnd dialog) {
        const window_record* list = find_window(get_dlg_item(dialog, SELECT_GRAPH_LIST));
        for (const std::string& item : list->items) {
            entries.push_back(utf8_of(item));
        }
        for (std::size_t i = 0; i < entries.size() && !wanted.empty(); ++i) {
            if (entries[i] == wanted) {
                user::select_entry(dialog, SELECT_GRAPH_LIST, static_cast<int>(i));
                user::click(dialog, IDOK);
                chosen = true;
                return;
            }
        }
        user::click(dialog, IDCANCEL);
    });
    user::choose_menu_item(window, CMD_LOAD);
    session.host->pump();  // the repaint computes the scale that the output reports
    return entries;
}

int write_png(hwnd window, const std::string& path, std::FILE* err) {
    std::string error;
    const bool written = write_whole_file(
        path,
        [window](const std::string& temporary, std::string& why) {
            return write_window_picture(window, picture_format::png, temporary, why);
        },
        error);
    if (!written) {
        report(err, "cannot write " + path + ": " + error);
        return 1;
    }
    return 0;
}

int run_graph(decode_session& session, const decode_options& options, std::FILE* out,
              std::FILE* err) {
    if (!open_playback_file(options.input_file)) {
        report(err, "cannot open " + options.input_file + ": Unable to open the playback file.");
        return 1;
    }
    const hwnd window = open_graph(options);
    if (window == 0) {
        report(err, "the graph window did not open");
        return 1;
    }
    if (!options.png_file.empty()) {
        install_picture_writer(*session.host);
    }
    bool chosen = false;
    const std::vector<std::string> entries = load(session, window, options.graph_entry, chosen);
    if (options.list_graphs) {
        return write_entries(entries, out, err) ? 0 : 1;
    }
    if (!chosen) {
        report(err, "no graph \"" + options.graph_entry + "\" in " + options.input_file +
                        " (--list-graphs lists them)");
        return 1;
    }
    if (graph.selected_row == NO_ROW) {
        report(err, "no samples for \"" + options.graph_entry + "\" in " + options.input_file);
        return 1;
    }
    if (!options.png_file.empty()) {
        return write_png(window, options.png_file, err);
    }
    return write_samples(options.format, out, err) ? 0 : 1;
}

}  // namespace

int decode_graph(const decode_options& options, std::FILE* out, std::FILE* err) {
    decode_input input;
    std::string error;
    if (!open_decode_input(options.input_file, input, error)) {
        report(err, error);
        return 1;
    }
    const bool regular = input.regular;
    close_decode_input(input);
    if (!regular) {
        report(err, "graphs are read from a file: " + input.name + " cannot be read twice");
        return 1;
    }
    decode_session session;
    if (!start_session(session, session_setup{}, error)) {
        report(err, "cannot start the viewer: " + error);
        return 1;
    }
    const int status = run_graph(session, options, out, err);
    end_session(session);
    return status;
}
