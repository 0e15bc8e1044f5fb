// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's picture saved as PNG and PDF: through the File menu on the
// headless host with the Qt picture writer (offscreen), and on the Qt host,
// where the saved picture is exactly what the window shows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <QtMath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/app_windows.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "headless/headless_host.h"
#include "platform/platform.h"
#include "qt/qt_top_window.h"
#include "qt/qt_window_picture.h"
#include "qt_support.h"
#include "recording/recording_state.h"
#include "resources/templates.h"
#include "shell/app_state.h"
#include "support/app_test.h"
#include "support/io_fault.h"
#include "support/scratch_directory.h"

namespace {

constexpr int PNG = 0, PDF = 1;
constexpr char ENTRY[] = "WOD Ch 034 [26/12/22 1030]";

// A log file with one WOD set of "Temp - Pan 1" spanning two orbits, opened
// as the playback file.
std::string play_wod_file(const std::string& directory) {
    unsigned char b[512] = {};
    b[0] = 'O';
    auto put = [&b](std::size_t at, const char* text) {
        std::memcpy(b + at, text, std::strlen(text));
    };
    put(2, "Whole Orbit TLM");
    put(37, "  2");
    put(59, " 034");
    for (int i = 0; i < 120; ++i) {
        b[64 + i] = static_cast<unsigned char>(125 + (i * 5) % 20);
    }
    put(455, "26/12/22 1030");
    put(471, "10C0");
    put(502, "11B0");
    const std::string path = directory + "/T261222.DAT";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b), sizeof b);
    recording.playback_file = std::fopen(path.c_str(), "rb");
    return path;
}

void extract_entry() {
    discard_samples();
    graph.wod_entry = ENTRY;
    graph.wod_mode = 1;
    extract_samples();
}

std::string whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string first_bytes(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

class graph_picture_headless : public app_test {
protected:
    void SetUp() override {
        ensure_qt_application();
        app_test::SetUp();
        host.pictures = write_window_picture_file;
        play_wod_file(directory);
        open_graph_window();
        window = windows.graph_window;
        move_window(window, 0, 0, 520, 400, true);
        extract_entry();
        host.pump();
    }
    void save_as(const std::string& path, int type) {
        host.save_answers.push_back(save_file_choice{path, type});
        user::choose_menu_item(window, CMD_SAVE_AS);
        host.pump();
    }

    headless_host host;
    scratch_directory scratch{"zanvik-picture"};
    std::string directory = scratch.string();
    hwnd window = 0;
};

TEST_F(graph_picture_headless, save_as_png_writes_the_window_at_its_size) {
    save_as(directory + "/pan", PNG);
    EXPECT_TRUE(host.message_boxes.empty());
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(directory + "/pan.png"), "PNG"));
    rect client;
    get_client_rect(window, client);
    EXPECT_EQ(saved.width(), client.width());
    EXPECT_EQ(saved.height(), client.height());
    // Black lines and text on white, not a blank page.
    const int dark = count_pixels(saved, [](const QColor& c) { return c.lightness() < 100; });
    EXPECT_GT(dark, 500);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), window_image(window));
}

TEST_F(graph_picture_headless, save_as_pdf_writes_a_vector_page) {
    save_as(directory + "/pan.pdf", PNG);  // the name's extension decides
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_EQ(first_bytes(directory + "/pan.pdf", 5), "%PDF-");
    EXPECT_FALSE(std::filesystem::exists(directory + "/pan.pdf.png"));
}

TEST_F(graph_picture_headless, a_picture_into_a_missing_directory_is_refused_with_its_reason) {
    save_as(directory + "/gone/pan.png", PNG);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].caption, "File Error");
    EXPECT_EQ(host.message_boxes[0].text,
              "Cannot save " + directory + "/gone/pan.png: No such file or directory");
}

// The picture is made in memory and written through the file calls: the
// bytes are those Qt's own writer puts in a file.
TEST_F(graph_picture_headless, a_saved_png_has_the_bytes_of_qts_own_writer) {
    save_as(directory + "/pan.png", PNG);
    ASSERT_TRUE(host.message_boxes.empty());
    const std::string own = directory + "/own.png";
    ASSERT_TRUE(window_image(window).save(QString::fromStdString(own), "PNG"));
    EXPECT_EQ(whole_file(directory + "/pan.png"), whole_file(own));
}

// Each open, write, flush and rename of a picture's save failed in turn, in
// each way a disk fails: the message names the reason, the file that was
// there stays as it was, and no temporary file is left.
TEST_F(graph_picture_headless, every_failed_call_of_a_picture_save_is_told_and_keeps_the_old_file) {
    const io_call calls[] = {io_call::open, io_call::write, io_call::sync, io_call::rename};
    for (const char* name : {"pan.png", "pan.pdf"}) {
        const std::string path = directory + "/" + name;
        reset_io_counts();
        host.message_boxes.clear();
        save_as(path, PNG);
        ASSERT_TRUE(host.message_boxes.empty()) << host.message_boxes[0].text;
        unsigned counts[4];
        for (int c = 0; c < 4; ++c) {
            counts[c] = io_call_count(calls[c]);
            EXPECT_GE(counts[c], 1u);
        }
        std::ofstream(path) << "the picture before";
        const auto files = std::distance(std::filesystem::directory_iterator(directory),
                                         std::filesystem::directory_iterator());
        for (const io_failure& failure : io_failures()) {
            for (int c = 0; c < 4; ++c) {
                for (unsigned nth = 1; nth <= counts[c]; ++nth) {
                    SCOPED_TRACE(std::string(name) + ", " + failure.name + ", call " +
                                 std::to_string(c) + " #" + std::to_string(nth));
                    host.message_boxes.clear();
                    {
                        const armed_io_fault fault(failure.on(calls[c], nth, 100));
                        save_as(path, PNG);
                    }
                    ASSERT_EQ(host.message_boxes.size(), 1u);
                    EXPECT_EQ(host.message_boxes[0].caption, "File Error");
                    EXPECT_EQ(host.message_boxes[0].text,
                              "Cannot save " + path + ": " + failure.reason());
                    EXPECT_EQ(whole_file(path), "the picture before");
                    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                                            std::filesystem::directory_iterator()),
                              files);
                }
            }
        }
    }
}

using qt_graph_picture = qt_test;

TEST_F(qt_graph_picture, the_saved_picture_is_what_the_window_shows) {
    reset_app_state();
    const scratch_directory scratch("zanvik-picture");
    const std::string directory = scratch.string();
    play_wod_file(directory);
    open_graph_window();
    const hwnd window = windows.graph_window;
    move_window(window, 40, 40, 560, 420, true);
    extract_entry();
    settle();
    auto* top = dynamic_cast<top_window*>(widget(window));
    ASSERT_NE(top, nullptr);
    const QImage shown = top->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, window_image(window));

    // Qt's own dialogs, cancelled: nothing is saved or printed.
    host().cancel_dialogs(true);
    user::choose_menu_item(window, CMD_SAVE_AS);
    user::choose_menu_item(window, CMD_PRINT);
    user::choose_menu_item(window, CMD_PAGE_SETUP);
    settle();
    EXPECT_TRUE(host().message_boxes.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                            std::filesystem::directory_iterator()),
              1);
    reset_app_state();
}

// The desktop saves the pixels its user sees: the PNG has the screen's device
// pixels, twice the window's each way at twice the scale (ctest runs this
// once more with QT_SCALE_FACTOR=2), as many as the window's own grab.
TEST_F(qt_graph_picture, a_saved_png_has_the_pixels_the_user_sees) {
    reset_app_state();
    const scratch_directory scratch("zanvik-picture");
    const std::string directory = scratch.string();
    play_wod_file(directory);
    open_graph_window();
    const hwnd window = windows.graph_window;
    move_window(window, 40, 40, 560, 420, true);
    extract_entry();
    settle();
    const std::string png = directory + "/pan.png";
    std::string error;
    ASSERT_TRUE(host().write_window_picture(window, picture_format::png, png, error)) << error;
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(png), "PNG"));
    const qreal ratio = qApp->devicePixelRatio();
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
        EXPECT_EQ(ratio, 2.0);
    }
    rect client;
    get_client_rect(window, client);
    EXPECT_EQ(saved.width(), qCeil(client.width() * ratio));
    EXPECT_EQ(saved.height(), qCeil(client.height() * ratio));
    auto* top = dynamic_cast<top_window*>(widget(window));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->client()->grab().toImage().size(), saved.size());
    reset_app_state();
}

TEST_F(qt_graph_picture, decode_png_equals_the_windows_own_grab_at_that_size) {
    reset_app_state();
    const scratch_directory scratch("zanvik-picture");
    const std::string directory = scratch.string();
    const std::string log = play_wod_file(directory);
    const std::string png = directory + "/pan.png";
    const std::string command = std::string(ZANVIK_BIN_DIR) + "/zanvik-decode '" + log +
                                "' --graph '" + ENTRY + "' --png '" + png + "' --size 500x320";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    open_graph_window();
    const hwnd window = windows.graph_window;
    move_window(window, 40, 40, 500, 320, true);
    rect outer, client;
    get_window_rect(window, outer);
    get_client_rect(window, client);
    move_window(window, 40, 40, 1000 - client.width(), 640 - client.height(), true);
    extract_entry();
    settle();
    get_client_rect(window, client);
    ASSERT_EQ(client.width(), 500);
    ASSERT_EQ(client.height(), 320);
    auto* top = dynamic_cast<top_window*>(widget(window));
    ASSERT_NE(top, nullptr);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(png), "PNG"));
    EXPECT_GT(count_pixels(saved, [](const QColor& c) { return c.lightness() < 100; }), 500);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              top->client()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    reset_app_state();
}

// A log of `count` housekeeping blocks a second apart whose "Temp - Pan 1"
// byte runs from raw 100 (below the fixed scale) to 150 and back.
std::string write_housekeeping_file(const std::string& directory, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        unsigned char b[512] = {};
        b[0] = 'Q';
        b[384 + 34] = static_cast<unsigned char>(100 + std::abs(i % 100 - 50));
        b[489] = static_cast<unsigned char>(i % 60);
        b[490] = static_cast<unsigned char>(i / 60 % 60);
        b[491] = static_cast<unsigned char>(i / 3600);
        b[492] = 0x7C;
        b[493] = 0x44;
        bytes.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    const std::string path = directory + "/T260101.DAT";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
}

bool column_is_white(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y) {
        if (QColor(image.pixel(x, y)).lightness() < 200) {
            return false;
        }
    }
    return true;
}

// zanvik-decode --png at several sizes: the last sample and the end label
// stay clear of the right edge, a picture too small for a layout is its
// background, and a stretch below the fixed scale is marked beyond the axis.
TEST(graph_picture_command, pictures_keep_inside_and_mark_what_the_scale_cuts_off) {
    const scratch_directory scratch("zanvik-picture");
    const std::string directory = scratch.string();
    const std::string log = write_housekeeping_file(directory, 1500);
    struct picture_case {
        const char* size;
        bool blank;
    };
    const picture_case cases[] = {{"400x300", false},
                                  {"333x200", false},
                                  {"1000x400", false},
                                  {"30x30", true},
                                  {"400x60", true}};
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string png = directory + "/t.png";
        const std::string command = std::string(ZANVIK_BIN_DIR) + "/zanvik-decode '" + log +
                                    "' --graph 'Temp - Pan 1' --auto-scale off --png '" + png +
                                    "' --size " + c.size;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        QImage saved;
        ASSERT_TRUE(saved.load(QString::fromStdString(png), "PNG"));
        const int dark = count_pixels(saved, [](const QColor& p) { return p.lightness() < 100; });
        if (c.blank) {
            EXPECT_EQ(dark, 0) << "the background only";
            continue;
        }
        for (int x = saved.width() - 3; x < saved.width(); ++x) {
            EXPECT_TRUE(column_is_white(saved, x)) << "column " << x;
        }
        // The fixed scale 0 to 25 has its axis at the plot's bottom, the row
        // with the most dark pixels; the curve dips below it, and its marks
        // run CLIP_MARK_GAP (3) rows beneath, apart from the axis.
        const auto dark_in_row = [&saved](int y) {
            int n = 0;
            for (int x = 0; x < saved.width(); ++x) {
                n += QColor(saved.pixel(x, y)).lightness() < 100 ? 1 : 0;
            }
            return n;
        };
        int axis = 0;
        for (int y = 0; y < saved.height(); ++y) {
            axis = dark_in_row(y) > dark_in_row(axis) ? y : axis;
        }
        EXPECT_GT(dark_in_row(axis + 3), saved.width() / 10) << "the marks below the axis";
        EXPECT_LT(dark_in_row(axis + 2), dark_in_row(axis + 3) / 2) << "apart from the axis";
    }
}

}  // namespace
