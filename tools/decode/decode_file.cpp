#include "decode_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "decode_publish.h"
#include "decode_record.h"
#include "decode_report.h"
#include "decode_session.h"
#include "intake/block.h"
#include "recording/playback.h"
#include "recording/recording_state.h"

namespace {

// Checks that the file can be read, so the message names the reason; the
// size tells of a trailing partial block.
bool check_input(const std::string& path, std::FILE* err, off_t& size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        report(err, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        report(err, "cannot open " + path + ": it is a directory");
        return false;
    }
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        report(err, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    std::fclose(probe);
    size = info.st_size;
    return true;
}

// Steps through the file as "Next" does until the position stops moving;
// every step that moves it has shown and routed one block.
bool play_all(const decode_session& session, record_writer& writer, decode_publishing& publishing) {
    block_record record;
    std::uint32_t shown = 0;
    while (recording.playback_position != shown) {
        shown = recording.playback_position;
        capture_record(session, record);
        record.number = shown;
        if (!writer.write(record)) {
            return false;
        }
        publishing.after_file_block();
        playback_next();
    }
    return true;
}

}  // namespace

int decode_file(const decode_options& options, std::FILE* out, std::FILE* err) {
    const std::string& path = options.input_file;
    off_t size = 0;
    if (!check_input(path, err, size)) {
        return 1;
    }
    decode_publishing publishing;
    std::string error;
    if (!publishing.start(options, err, error)) {
        report(err, error);
        return 1;
    }
    decode_session session;
    session_setup setup;
    setup.events = options.events;
    if (!start_session(session, setup, error)) {
        report(err, "cannot start the decoders: " + error);
        return 1;
    }
    recording.filter_flags = options.filter_flags;
    publishing.attach(session, false);
    record_writer writer(out, options.format, false);
    bool written = writer.begin();
    // The file is opened read-only by playback, which shows its first
    // admitted block at once.
    if (!open_playback_file(path)) {
        end_session(session);
        report(err, "cannot open " + path + ": Unable to open the playback file.");
        return 1;
    }
    written = written && play_all(session, writer, publishing);
    const bool published = publishing.finish(true);
    end_session(session);
    written = writer.finish() && written;
    if (!written) {
        report(err, std::string("cannot write the output: ") + std::strerror(errno));
        return 1;
    }
    const off_t partial = size % static_cast<off_t>(BLOCK_SIZE);
    if (partial != 0) {
        report(err, path + ": trailing partial block of " + std::to_string(partial) +
                        " bytes not decoded");
    }
    return published ? 0 : 1;
}
