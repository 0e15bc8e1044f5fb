// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_passes.h"

#include <vector>

// Passes are built only from blocks inside the range, so one that runs across an edge is given
// with the start, end and counts of its part within. A station id that matches no row gives no
// passes.
void list_passes(archive_store& store, std::int64_t from_ms, std::int64_t to_ms,
                 std::optional<std::int64_t> station,
                 const std::function<void(const archive_pass&)>& take) {
    std::vector<std::pair<std::int64_t, std::string>> stations;
    {
        const std::unique_ptr<sql_statement> names =
            store.db().prepare("SELECT id, name FROM station ORDER BY name");
        while (names->step()) {
            if (!station || *station == names->column_int(0)) {
                stations.emplace_back(names->column_int(0), names->column_text(1));
            }
        }
    }
    const std::unique_ptr<sql_statement> blocks = store.db().prepare(
        "SELECT time_ms, crc_ok FROM block WHERE station = ? AND time_ms >= ? AND time_ms < ? "
        "ORDER BY time_ms");
    for (const auto& [id, name] : stations) {
        blocks->reset();
        blocks->bind_int(1, id);
        blocks->bind_int(2, from_ms);
        blocks->bind_int(3, to_ms);
        archive_pass pass;
        pass.station = name;
        while (blocks->step()) {
            const std::int64_t time_ms = blocks->column_int(0);
            // A gap of exactly PASS_GAP_MS still belongs to the pass: blocks at 0, 600000 and
            // 1200001 ms give one pass of two blocks and a second of one. Setting blocks to 0 is
            // enough to begin anew, since start_ms and end_ms are then written from the current
            // block.
            if (pass.blocks > 0 && time_ms - pass.end_ms > PASS_GAP_MS) {
                take(pass);
                pass.blocks = 0;
                pass.failed = 0;
            }
            if (pass.blocks == 0) {
                pass.start_ms = time_ms;
            }
            pass.end_ms = time_ms;
            ++pass.blocks;
            pass.failed += blocks->column_int(1) == 0 ? 1 : 0;
        }
        // The last pass has no later block to close it, so it is handed over here. A station
        // without blocks in the range gives none.
        if (pass.blocks > 0) {
            take(pass);
        }
    }
}

std::uint64_t export_blocks(archive_store& store, std::int64_t from_ms, std::int64_t to_ms,
                            std::optional<std::int64_t> station,
                            const std::function<void(const std::vector<std::uint8_t>&)>& take) {
    std::string sql = "SELECT bytes FROM block WHERE time_ms >= ? AND time_ms < ?";
    // The third placeholder exists only with a station, which is why its bind below is conditional
    // too. Ordering by id as well fixes the order of blocks with equal times.
    sql += station ? " AND station = ?" : " AND best = 1";
    sql += " ORDER BY time_ms, id";
    const std::unique_ptr<sql_statement> blocks = store.db().prepare(sql);
    blocks->bind_int(1, from_ms);
    blocks->bind_int(2, to_ms);
    if (station) {
        blocks->bind_int(3, *station);
    }
    std::uint64_t count = 0;
    while (blocks->step()) {
        const std::vector<std::uint8_t> bytes = blocks->column_blob(0);
        // A row of another length is passed over and not counted, so the count equals the calls of
        // take.
        if (bytes.size() == 512) {
            take(bytes);
            ++count;
        }
    }
    return count;
}
