// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard server under load, on the loopback only: the real
// zanvik-decode --serve, N live event clients (one epoll thread reading
// them all) and trend requests at a steady rate, while a pass arrives at the
// pace of a 38400-baud Mk II modem. The blocks come either as rows stored
// in the archive (the default: back to back at the line's rate, 7.5 a
// second, each in a transaction of its own, as a collector or another
// server's live run stores them; the delay is from the commit) or, with
// --pty, from zanvik-modem through a pseudo-terminal into the same
// zanvik-decode --live --archive --serve run, a block every 734 ms (the
// delay is from the moment the run printed the block's record: the
// archive writer's one transaction a quarter second included). It
// reports whether every client received every block in order, the delays,
// the trend latency (p50, p99), and the server's CPU and memory. Bounded:
// --seconds (default 10; --quick 2).
//
//   bench_serve_load LOG [--pty] [--seconds N] [--clients N] [--trend-rate N] [--quick]
#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "archive/archive_store.h"
#include "archive/record_adapter.h"
#include "serve/station_replay.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct load_options {
    std::string file;
    double seconds = 10;
    int clients = 200;
    int trend_rate = 50;
    bool pty = false;
};

load_options parse(int argc, char** argv) {
    load_options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seconds") {
            o.seconds = std::stod(value());
        } else if (a == "--clients") {
            o.clients = std::stoi(value());
        } else if (a == "--trend-rate") {
            o.trend_rate = std::stoi(value());
        } else if (a == "--pty") {
            o.pty = true;
        } else if (a == "--quick") {
            o.seconds = 2;
            o.clients = 20;
            o.trend_rate = 10;
        } else if (a == "--rounds") {
            value();  // one run is the measure
        } else if (o.file.empty() && a[0] != '-') {
            o.file = a;
        } else {
            std::fprintf(stderr,
                         "usage: bench_serve_load LOG [--pty] [--seconds N] [--clients N] "
                         "[--trend-rate N] [--quick]\n");
            std::exit(2);
        }
    }
    if (o.file.empty()) {
        std::fprintf(stderr, "bench_serve_load: no LOG given\n");
        std::exit(2);
    }
    return o;
}

std::string program_dir(const char* argv0) {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string() +
           (argv0 != nullptr ? "" : "");
}

std::vector<std::array<std::uint8_t, 512>> read_blocks(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::array<std::uint8_t, 512>> blocks;
    std::array<std::uint8_t, 512> block{};
    while (in.read(reinterpret_cast<char*>(block.data()), block.size())) {
        blocks.push_back(block);
    }
    return blocks;
}

// The server as a child process; its port from its standard error.
struct server_process {
    pid_t pid = -1;
    int port = 0;
};

server_process start_server(const std::string& bin, const std::vector<std::string>& extra,
                            int clients, const std::string& err_path, int* out = nullptr) {
    server_process server;
    int pipe_fds[2] = {-1, -1};
    if (out != nullptr && ::pipe(pipe_fds) != 0) {
        return server;
    }
    server.pid = ::fork();
    if (server.pid == 0) {
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        if (out != nullptr) {
            ::dup2(pipe_fds[1], 1);
        }
        std::vector<std::string> args = {"zanvik-decode", "--serve", "127.0.0.1:0",
                                         "--serve-clients", std::to_string(clients + 16)};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv((bin + "/zanvik-decode").c_str(), argv.data());
        _exit(127);
    }
    if (out != nullptr) {
        ::close(pipe_fds[1]);
        *out = pipe_fds[0];
    }
    const std::regex told(R"(http://127\.0\.0\.1:(\d+)/)");
    for (int i = 0; i < 400 && server.port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(err_path);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::smatch match;
        if (std::regex_search(text, match, told)) {
            server.port = std::stoi(match[1]);
        }
    }
    return server;
}

// zanvik-modem on a pseudo-terminal at 38400 baud, a block every 734 ms:
// 134 ms of bytes and a 600 ms pause, longer than the 500 ms of silence
// that reception realigns on (with shorter pauses a loaded machine loses
// the alignment, and every block fails its CRC): its pid and the
// terminal's path.
pid_t start_modem(const std::string& bin, std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        execl((bin + "/zanvik-modem").c_str(), "zanvik-modem", "--baud", "38400", "--modem", "2",
              "--pause-ms", "600", nullptr);
        _exit(127);
    }
    ::close(fds[1]);
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        path += c;
    }
    ::close(fds[0]);
    return pid;
}

// The process's CPU seconds (user and system) and its memory (kB).
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long memory_kb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stol(line.substr(key.size() + 1));
        }
    }
    return 0;
}

// Every client's stream, read by one thread: the block ids in the order
// they came and when the first copy of each arrived at each client.
struct client_stream {
    int fd = -1;
    std::string tail;
    std::vector<std::int64_t> blocks;
    std::vector<std::int64_t> numbers;  // the records' "number": the live run's arrival count
    std::vector<clock_type::time_point> times;
};

int connect_client(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const std::string request = "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void take_ids(client_stream& stream, const char* data, std::size_t size) {
    stream.tail.append(data, size);
    std::size_t at = 0;
    for (std::size_t found; (found = stream.tail.find("\nid: ", at)) != std::string::npos;) {
        const std::size_t end = stream.tail.find('\n', found + 1);
        if (end == std::string::npos) {
            break;
        }
        const std::size_t number = stream.tail.find("\"number\":", end);
        const std::size_t number_end =
            number == std::string::npos ? number : stream.tail.find(',', number);
        if (number_end == std::string::npos) {
            break;
        }
        const std::size_t colon = stream.tail.rfind(':', end);
        stream.blocks.push_back(std::stoll(stream.tail.substr(colon + 1, end - colon - 1)));
        stream.numbers.push_back(
            std::stoll(stream.tail.substr(number + 9, number_end - number - 9)));
        stream.times.push_back(clock_type::now());
        at = end;
    }
    stream.tail.erase(0, at);
    if (stream.tail.size() > 8192) {
        stream.tail.erase(0, stream.tail.size() - 8192);
    }
}

void read_clients(std::vector<client_stream>& streams, const std::atomic<bool>& stop) {
    const int poller = ::epoll_create1(0);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, streams[i].fd, &event);
    }
    std::vector<epoll_event> ready(256);
    char buffer[65536];
    while (!stop) {
        const int count = ::epoll_wait(poller, ready.data(), static_cast<int>(ready.size()), 100);
        for (int i = 0; i < count; ++i) {
            client_stream& stream = streams[ready[static_cast<std::size_t>(i)].data.u64];
            const ssize_t got = ::read(stream.fd, buffer, sizeof buffer);
            if (got > 0) {
                take_ids(stream, buffer, static_cast<std::size_t>(got));
            }
        }
    }
    ::close(poller);
}

std::int64_t wall_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The blocks of a log stored as rows, each as a live run stores it: its
// time the wall clock's, its decoded part from the station's replayed record.
class row_source {
public:
    row_source(const std::string& log, const std::string& archive)
        : blocks_(read_blocks(log)), store_(archive_store::open(archive, true)) {}
    std::size_t size() const { return blocks_.size(); }
    // The first half of the pass, stored before the clients come.
    void fill_first_half() {
        std::vector<archived_block> first;
        const std::int64_t start = wall_ms() - static_cast<std::int64_t>(blocks_.size()) * 67;
        for (std::size_t i = 0; i < blocks_.size() / 2; ++i) {
            first.push_back(next_block(start + static_cast<std::int64_t>(i) * 134));
        }
        store_->add_blocks(first);
        start_ms_ = start;
    }
    std::int64_t store_one() { return store_->add_blocks({next_block(wall_ms())}).ids.front(); }
    std::int64_t start_ms() const { return start_ms_; }

private:
    archived_block next_block(std::int64_t time_ms) {
        archived_block block;
        std::copy(blocks_[next_].begin(), blocks_[next_].end(), block.bytes.begin());
        block.station = "north";
        block.source = source_kind::live;
        block.source_name = "bench";
        block.source_block = ++count_;
        block.time_ms = time_ms;
        block.time_derived = true;
        replay_.route(block.bytes.data(), time_ms);
        fill_decoded_part(replay_.record, block);
        next_ = (next_ + 1) % blocks_.size();
        return block;
    }

    std::vector<std::array<std::uint8_t, 512>> blocks_;
    std::unique_ptr<archive_store> store_;
    station_replay replay_;
    std::size_t next_ = 0;
    std::uint64_t count_ = 0;
    std::int64_t start_ms_ = 0;
};

// When each block arrived: the commit of its row, or the live run's record of it.
struct arrivals {
    std::mutex mutex;
    std::map<std::int64_t, clock_type::time_point> at;
    void add(std::int64_t block, clock_type::time_point when) {
        std::lock_guard<std::mutex> lock(mutex);
        at.emplace(block, when);
    }
};

// The live run's records, one JSON line each, numbered from 1 as the run
// counts its blocks (the "number" of the server's records).
void read_records(int fd, arrivals& arrived) {
    char buffer[65536];
    std::int64_t number = 0;
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        const auto now = clock_type::now();
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                arrived.add(++number, now);
            }
        }
    }
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    const load_options options = parse(argc, argv);
    const std::string bin = program_dir(argv[0]);
    // Each client is a socket here and one in the server.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    char pattern[] = "/tmp/zanvik-serve-load.XXXXXX";
    const std::string directory = ::mkdtemp(pattern);
    const std::string archive = directory + "/archive.sqlite";

    arrivals arrived;
    std::unique_ptr<row_source> rows;
    server_process server;
    pid_t modem = -1;
    int records = -1;
    std::thread record_reader;
    std::int64_t trend_start_ms = wall_ms();
    if (options.pty) {
        std::string path;
        modem = start_modem(bin, path);
        server = start_server(bin,
                              {"--live", path, "--speed", "38400", "--modem", "514", "--archive",
                               archive, "--format", "jsonl"},
                              options.clients, directory + "/serve.err", &records);
        record_reader = std::thread([&] { read_records(records, arrived); });
    } else {
        rows = std::make_unique<row_source>(options.file, archive);
        if (rows->size() < 4) {
            std::fprintf(stderr, "bench_serve_load: %s holds too few blocks\n",
                         options.file.c_str());
            return 2;
        }
        rows->fill_first_half();
        trend_start_ms = rows->start_ms();
        server =
            start_server(bin, {"--archive", archive}, options.clients, directory + "/serve.err");
    }
    if (server.port == 0) {
        std::fprintf(stderr, "bench_serve_load: the server did not start\n");
        return 1;
    }
    std::vector<client_stream> streams(static_cast<std::size_t>(options.clients));
    for (client_stream& stream : streams) {
        stream.fd = connect_client(server.port);
        if (stream.fd < 0) {
            std::fprintf(stderr, "bench_serve_load: a client could not connect\n");
            return 1;
        }
    }
    std::atomic<bool> stop{false};
    std::thread reader([&] { read_clients(streams, stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // every stream open

    // Trend requests at a steady rate over spans of the archive.
    std::mutex latency_mutex;
    std::vector<double> latencies;
    std::atomic<int> trend_errors{0};
    std::vector<std::thread> trend_workers;
    const int workers = std::max(1, std::min(8, options.trend_rate / 5));
    const auto run_start = clock_type::now();
    const auto run_end =
        run_start + std::chrono::milliseconds(static_cast<long>(options.seconds * 1000));
    for (int w = 0; w < workers; ++w) {
        trend_workers.emplace_back([&, w] {
            httplib::Client client("127.0.0.1", server.port);
            client.set_read_timeout(10);
            std::mt19937 random(static_cast<unsigned>(w + 1));
            const auto period =
                std::chrono::microseconds(1'000'000LL * workers / std::max(1, options.trend_rate));
            auto due = run_start + period * w / workers;
            while (due < run_end) {
                std::this_thread::sleep_until(due);
                due += period;
                const std::int64_t from =
                    trend_start_ms - 600'000 + static_cast<std::int64_t>(random() % 600'000);
                const std::string path =
                    "/api/trend?channel=Temp%20-%20Pan%201&columns=1000&from=" +
                    std::to_string(from / 1000) + "&to=" + std::to_string(from / 1000 + 3600);
                const auto asked = clock_type::now();
                const httplib::Result result = client.Get(path.c_str());
                const double ms =
                    std::chrono::duration<double, std::milli>(clock_type::now() - asked).count();
                if (!result || result->status != 200) {
                    ++trend_errors;
                    continue;
                }
                std::lock_guard<std::mutex> lock(latency_mutex);
                latencies.push_back(ms);
            }
        });
    }

    // The pass goes on: at 38400 baud, 514 bytes of 10 bits a block.
    const double cpu_before = cpu_seconds(server.pid);
    const auto block_period = std::chrono::microseconds(514 * 10 * 1'000'000LL / 38400);
    auto due = clock_type::now();
    long rss_peak = 0;
    while (clock_type::now() < run_end) {
        if (rows != nullptr) {
            std::this_thread::sleep_until(due);
            due += block_period;
            const std::int64_t id = rows->store_one();
            arrived.add(id, clock_type::now());
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        rss_peak = std::max(rss_peak, memory_kb(server.pid, "VmRSS"));
    }
    const auto fed_until = clock_type::now();
    for (std::thread& worker : trend_workers) {
        worker.join();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the last blocks delivered
    const double cpu_used = cpu_seconds(server.pid) - cpu_before;
    const double wall = std::chrono::duration<double>(clock_type::now() - run_start).count();
    const long hwm = memory_kb(server.pid, "VmHWM");
    stop = true;
    reader.join();
    if (modem > 0) {
        ::kill(modem, SIGTERM);
        ::waitpid(modem, nullptr, 0);
    }
    ::kill(server.pid, SIGTERM);
    ::waitpid(server.pid, nullptr, 0);
    if (record_reader.joinable()) {
        record_reader.join();
    }

    // Every client: the same run of blocks, each once, in order, from the
    // first every client had to the last every client had, which must
    // reach the blocks that arrived up to the end of the feeding.
    std::int64_t first = 0, last = INT64_MAX;
    for (const client_stream& stream : streams) {
        first = std::max(first, stream.blocks.empty() ? INT64_MAX : stream.blocks.front());
        last = std::min(last, stream.blocks.empty() ? 0 : stream.blocks.back());
    }
    std::int64_t arrived_by_end = 0;
    for (const auto& [block, when] : arrived.at) {
        if (when <= fed_until - std::chrono::milliseconds(rows != nullptr ? 0 : 1500)) {
            arrived_by_end = std::max(arrived_by_end, block);
        }
    }
    int complete = 0;
    double worst_ms = 0;
    std::vector<double> delays;
    for (const client_stream& stream : streams) {
        std::vector<std::int64_t> seen;
        for (std::size_t i = 0; i < stream.blocks.size(); ++i) {
            const std::int64_t block = stream.blocks[i];
            if (block < first || block > last) {
                continue;
            }
            seen.push_back(block);
            const auto at = arrived.at.find(rows != nullptr ? block : stream.numbers[i]);
            if (at != arrived.at.end()) {
                const double ms =
                    std::chrono::duration<double, std::milli>(stream.times[i] - at->second).count();
                delays.push_back(ms);
                worst_ms = std::max(worst_ms, ms);
            }
        }
        bool whole = last >= arrived_by_end && !seen.empty() &&
                     static_cast<std::int64_t>(seen.size()) == last - first + 1;
        for (std::size_t i = 0; whole && i < seen.size(); ++i) {
            whole = seen[i] == first + static_cast<std::int64_t>(i);
        }
        complete += whole ? 1 : 0;
    }
    std::printf(
        "serve load (%s): %d clients, blocks %lld to %lld at 38400 baud over %.1f s, "
        "trend %d/s\n",
        options.pty ? "zanvik-modem on a pty into --live --archive --serve"
                    : "rows stored in the archive",
        options.clients, static_cast<long long>(first), static_cast<long long>(last),
        options.seconds, options.trend_rate);
    std::printf("  every block in order: %d of %d clients%s\n", complete, options.clients,
                complete == options.clients ? "" : "  MISSING BLOCKS");
    std::printf("  delay %s to client: p50 %.0f ms, p99 %.0f ms, max %.0f ms\n",
                options.pty ? "record printed" : "commit", percentile(delays, 0.5),
                percentile(delays, 0.99), worst_ms);
    std::printf("  trend latency (%zu requests, %d failed): p50 %.1f ms, p99 %.1f ms\n",
                latencies.size(), trend_errors.load(), percentile(latencies, 0.5),
                percentile(latencies, 0.99));
    std::printf("  server CPU %.1f %% of one core, RSS peak %.1f MiB (high-water %.1f MiB)\n",
                100.0 * cpu_used / wall, static_cast<double>(rss_peak) / 1024.0,
                static_cast<double>(hwm) / 1024.0);
    if (complete != options.clients) {
        std::ifstream err(directory + "/serve.err");
        std::printf("  the server said: %s\n", std::string((std::istreambuf_iterator<char>(err)),
                                                           std::istreambuf_iterator<char>())
                                                   .c_str());
    }
    std::filesystem::remove_all(directory);
    return complete == options.clients && trend_errors.load() == 0 ? 0 : 1;
}
