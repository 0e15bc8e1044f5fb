// SPDX-License-Identifier: GPL-3.0-or-later
// File names on the Qt host: the model keeps the file system's bytes and the
// widgets show and take them in the locale's file-name encoding, in Select
// File's lists, name field and directory line and in Playback's name field;
// long paths keep their ends, and every entry can be read whole.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "common/app_windows.h"
#include "platform/profile.h"
#include "qt_support.h"
#include "recording/file_selection.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/file_selection_ids.h"
#include "resources/playback_ids.h"
#include "resources/templates.h"
#include "shell/app_state.h"

namespace {

// The literal is split because a hex escape takes every hex digit after it: in "\x9Cberflug" the
// "be" would be read as part of the escape. The two pieces join into one string.
const std::string umlaut_name =
    "\xC3\x9C"
    "berflug.DAT";  // "Überflug.DAT" in UTF-8

// Each test works in its own temporary directory. Opening Select File moves the whole process
// there, so the fixture notes the working directory first and goes back to it at the end.
class qt_file_names : public qt_test {
protected:
    void SetUp() override {
        qt_test::SetUp();
        ASSERT_TRUE(dir.isValid());
        previous = std::filesystem::current_path();
        reset_app_state();
    }
    // The state is reset while the Qt host is still up. The old directory is restored last, yet
    // before `dir` is destroyed and removes the tree the process was standing in.
    void TearDown() override {
        reset_app_state();
        qt_test::TearDown();
        change_directory(previous.string());
    }

    std::string make_file(const std::string& directory, const std::string& name) {
        const std::string path = directory + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the 512 bytes are on
        // disk before the path is returned.
        std::ofstream(path, std::ios::binary) << std::string(512, 'Q');
        return path;
    }

    // Select File opened without a loop of its own, on `directory`.
    hwnd open_select_file(const std::string& directory) {
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning a window handle cannot do.
        EXPECT_TRUE(change_directory(directory));
        // Directory and pattern are both set before the dialog exists, so its lists can be filled
        // from them as it opens.
        recording.selection_pattern = "*.DAT";
        const hwnd d = create_dialog(FILE_SELECTION_DIALOG, 0, select_file_dialog_proc);
        settle();
        return d;
    }

    QTemporaryDir dir;
    std::filesystem::path previous;
};

}  // namespace

TEST_F(qt_file_names, utf8_names_show_as_written_and_typing_one_gives_its_bytes) {
    const std::string root = dir.path().toStdString();
    make_file(root, umlaut_name);
    std::filesystem::create_directory(root + "/\xC3\xA9t\xC3\xA9");  // "été"
    const hwnd d = open_select_file(root);

    auto* files = dynamic_cast<QListWidget*>(control(d, SELECT_FILE_FILE_LIST));
    ASSERT_NE(files, nullptr);
    // One entry only: the subdirectory made above must not appear among the files.
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), QString::fromUtf8("\xC3\x9C"
                                                        "berflug.DAT"));
    auto* directories = dynamic_cast<QListWidget*>(control(d, SELECT_FILE_DIRECTORY_LIST));
    ASSERT_NE(directories, nullptr);
    // Directories are shown in square brackets. The entry is looked up by its text, so its
    // position and any other entries do not matter.
    EXPECT_FALSE(directories->findItems(QString::fromUtf8("[\xC3\xA9t\xC3\xA9]"), Qt::MatchExactly)
                     .isEmpty());

    // Typed as a person would, the field's text reaches the model as bytes.
    auto* name = dynamic_cast<QLineEdit*>(control(d, SELECT_FILE_NAME_FIELD));
    ASSERT_NE(name, nullptr);
    // insert() adds at the cursor, so text already in the field would otherwise stay around the
    // typed name.
    name->clear();
    name->insert(
        QString::fromUtf8("\xC3\x9C"
                          "berflug.DAT"));
    settle();
    EXPECT_EQ(get_dlg_item_text(d, SELECT_FILE_NAME_FIELD), umlaut_name);
    user::click(d, IDOK);
    settle();
    // No list entry was selected, so the path must come from the typed name, joined to the
    // directory with its bytes unchanged.
    EXPECT_EQ(recording.selected_path, root + "/" + umlaut_name);
}

TEST_F(qt_file_names, playbacks_name_field_shows_a_utf8_name) {
    const std::string path = make_file(dir.path().toStdString(), umlaut_name);
    windows.control_panel = 0;
    ASSERT_TRUE(open_playback_file(path));
    settle();
    auto* field = dynamic_cast<QLabel*>(control(windows.playback_window, PLAYBACK_NAME_FIELD));
    ASSERT_NE(field, nullptr);
    // The field shows the bare file name, although the full path was opened.
    EXPECT_EQ(field->text(), QString::fromUtf8("\xC3\x9C"
                                               "berflug.DAT"));
}

TEST_F(qt_file_names, a_long_directory_keeps_its_end_and_shows_whole_as_a_tooltip) {
    const std::string deep =
        dir.path().toStdString() + "/ground-station-logs-2026/pass-archive/orbit-12345";
    std::filesystem::create_directories(deep);
    const std::string long_name = "ground-station-pass-2026-12-22-orbit-12345-antenna-b.DAT";
    make_file(deep, long_name);
    const hwnd d = open_select_file(deep);

    auto* line = dynamic_cast<QLabel*>(control(d, SELECT_FILE_DIRECTORY_FIELD));
    ASSERT_NE(line, nullptr);
    // The directory line ends with a slash, which `deep` itself lacks.
    const QString whole = QString::fromStdString(deep + "/");
    EXPECT_EQ(line->toolTip(), whole);
    // The text is shortened in the middle: it differs from the whole path, yet keeps the leading
    // slash and the last directory.
    EXPECT_NE(line->text(), whole);
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("orbit-12345/")))
        << line->text().toStdString();
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("/"))) << line->text().toStdString();
    // Measured in the label's own font against the room inside its margins, so the check holds
    // whatever font is in use.
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());

    auto* files = dynamic_cast<QListWidget*>(control(d, SELECT_FILE_FILE_LIST));
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->toolTip(), QString::fromStdString(long_name));
    // A name wider than the list can be reached by scrolling as well as read in the tooltip.
    EXPECT_NE(files->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
