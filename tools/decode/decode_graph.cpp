// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_graph.h"

#include <string>
#include <vector>

#include "common/app_windows.h"
#include "decode_graph_output.h"
#include "decode_input.h"
#include "decode_pictures.h"
#include "decode_report.h"
#include "decode_session.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "graph/wod_channels.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/whole_file.h"
#include "platform/window.h"
#include "recording/playback.h"

namespace {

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

// True when `wanted` prints as one of the channels, which the list shows
// before any WOD set: the dialog then chooses it whatever sets the file has.
bool names_a_channel(const std::string& wanted) {
    for (std::size_t row = 1; row < WOD_CHANNEL_COUNT; ++row) {
        if (printed_entry(wod_channels[row].name) == wanted) {
            return true;
        }
    }
    return false;
}

// "&Load": the list as the dialog shows it, and the entry `wanted` chosen
// with OK when given and listed; otherwise the dialog is cancelled. A
// channel is chosen from a list of the channels alone, so that the file is
// not read for its WOD sets only to find the channel first.
std::vector<std::string> load(decode_session& session, hwnd window, const std::string& wanted,
                              bool& chosen) {
    std::vector<std::string> entries;
    chosen = false;
    graph.list_wod_sets = !names_a_channel(wanted);
    session.host->answer_next_modal([&](hwnd dialog) {
        const window_record* list = find_window(get_dlg_item(dialog, SELECT_GRAPH_LIST));
        entries = list->items;
        for (std::size_t i = 0; i < entries.size() && !wanted.empty(); ++i) {
            if (printed_entry(entries[i]) == wanted) {
                user::select_entry(dialog, SELECT_GRAPH_LIST, static_cast<int>(i));
                user::click(dialog, IDOK);
                chosen = true;
                return;
            }
        }
        user::click(dialog, IDCANCEL);
    });
    user::choose_menu_item(window, CMD_LOAD);
    graph.list_wod_sets = true;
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

// False, with the reason, when the entry was not listed or gave no samples.
bool has_samples(bool chosen, const decode_options& options, std::FILE* err) {
    if (!chosen) {
        report(err, "no graph \"" + printed_name(options.graph_entry) + "\" in " +
                        options.input_file + " (--list-graphs lists them)");
        return false;
    }
    if (graph.selected_row == NO_ROW) {
        report(err, "no samples for \"" + printed_name(options.graph_entry) + "\" in " +
                        options.input_file);
        return false;
    }
    return true;
}

// The samples of the chosen entry, written as extraction finds them. A WOD
// set is kept whole (its full orbit numbers are known only at its end); a
// housekeeping channel goes straight to the output: CSV while the dialog's
// OK extracts it, JSON Lines on a second reading of the file, once the
// first has given the count and limits that its first line holds.
int stream_samples(decode_session& session, hwnd window, const decode_options& options,
                   std::FILE* out, std::FILE* err) {
    graph_output output(options.format, out, err);
    graph_sample first;
    bool started = false;
    graph.sample_sink = [&](const graph_sample& s) {
        if (!started && options.format == output_format::csv) {
            output.heading(0);
        }
        first = started ? first : s;
        started = true;
        if (options.format == output_format::csv) {
            output.sample(s, first);
        }
    };
    bool chosen = false;
    load(session, window, options.graph_entry, chosen);
    graph.sample_sink = nullptr;
    if (!has_samples(chosen, options, err)) {
        return 1;
    }
    if (graph.wod_mode == 1) {
        output.kept_samples();
    } else if (options.format == output_format::jsonl) {
        const std::size_t counted = graph.gathered;
        output.heading(counted);
        started = false;
        graph.sample_sink = [&](const graph_sample& s) {
            first = started ? first : s;
            started = true;
            output.sample(s, first);
        };
        extract_samples();
        graph.sample_sink = nullptr;
        if (graph.gathered != counted) {
            output.finish();
            report(err, options.input_file + " changed while it was read");
            return 1;
        }
    }
    return output.finish() ? 0 : 1;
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
    if (options.png_file.empty() && !options.list_graphs) {
        return stream_samples(session, window, options, out, err);
    }
    if (!options.png_file.empty()) {
        install_picture_writer(*session.host);
        if (names_a_channel(options.graph_entry)) {
            // A channel's picture draws its samples as it reads them again
            // from the file: none are kept, however long the file.
            graph.sample_sink = [](const graph_sample&) {};
            graph.samples_from_file = true;
        }
    }
    bool chosen = false;
    const std::vector<std::string> entries = load(session, window, options.graph_entry, chosen);
    graph.sample_sink = nullptr;
    if (options.list_graphs) {
        return write_entries(entries, out, err) ? 0 : 1;
    }
    if (!has_samples(chosen, options, err)) {
        return 1;
    }
    const std::size_t counted = graph.gathered;
    if (write_png(window, options.png_file, err) != 0) {
        return 1;
    }
    if (graph.samples_from_file && graph.gathered != counted) {
        report(err, options.input_file + " changed while it was read");
        return 1;
    }
    return 0;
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
    if (input.unsized) {
        report(err, "graphs are read from a file of known size: " + input.name +
                        " reports a size of 0 but is not empty");
        return 1;
    }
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
