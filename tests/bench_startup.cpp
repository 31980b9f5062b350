// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of a program as the X server sees it: the time from launch to the
// first painting into its window, and the peak memory (max RSS). Two programs
// are launched in turns, so that both meet the same machine, and the medians
// are compared. The first painting is caught with the DAMAGE extension on
// every new top-level window whose _NET_WM_PID is the child's; xproto has no
// such report, hence xcb by hand.
//
// usage: bench_startup RUNS PROGRAM REFERENCE   (on a running X server with a
// window manager; each program is killed 300 ms after its first frame)

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample
{
    double firstFrameMs = -1;
    double cpuMs = -1; // on a CPU until the first frame, all threads: steadier on a busy machine
    long maxRssKb = -1;
};

// The time the process's threads have run, from /proc/PID/task/*/schedstat.
double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    if (DIR *dir = opendir(tasks.c_str())) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            if (FILE *file = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r")) {
                unsigned long long onCpu = 0;
                if (std::fscanf(file, "%llu", &onCpu) == 1)
                    ns += double(onCpu);
                std::fclose(file);
            }
        }
        closedir(dir);
    }
    return ns / 1e6;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

long windowPid(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

Sample launch(xcb_connection_t *c, xcb_window_t root, xcb_atom_t netWmPid, const char *program)
{
    Sample sample;
    char *argv[] = {const_cast<char *>(program), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        return sample;
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    const uint8_t damageNotify = xcb_get_extension_data(c, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    std::vector<xcb_damage_damage_t> damages;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (sample.firstFrameMs < 0 && Clock::now() < deadline) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            poll(&fd, 1, 100);
            continue;
        }
        const Clock::time_point now = Clock::now();
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const xcb_damage_damage_t damage = xcb_generate_id(c);
            xcb_damage_create(c, damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c);
            damages.push_back(damage);
        } else if (type == damageNotify) {
            auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            if (windowPid(c, damaged->drawable, netWmPid) == child) {
                sample.firstFrameMs = std::chrono::duration<double, std::milli>(now - start).count();
                sample.cpuMs = cpuMs(child);
            } else
                xcb_damage_subtract(c, damaged->damage, XCB_NONE, XCB_NONE); // the window manager's frame
            xcb_flush(c);
        }
        std::free(event);
    }
    const uint32_t none = 0;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &none);
    for (xcb_damage_damage_t damage : damages)
        xcb_damage_destroy(c, damage);
    xcb_flush(c);

    struct timespec settle = {0, 300 * 1000 * 1000};
    nanosleep(&settle, nullptr);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {}
    sample.maxRssKb = usage.ru_maxrss;
    // Errors for windows gone meanwhile, and events of the last moment.
    while (xcb_generic_event_t *event = xcb_poll_for_event(c))
        std::free(event);
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM REFERENCE\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_startup: no X server\n");
        return 1;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "bench_startup: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");

    const char *programs[2] = {argv[2], argv[3]};
    std::vector<double> ms[2], cpu[2], rss[2];
    std::printf("%-4s %21s %21s\n", "", "program", "reference");
    std::printf("%-4s %8s %6s %6s %8s %6s %6s\n", "run", "frame ms", "cpu ms", "RSS kB", "frame ms", "cpu ms",
                "RSS kB");
    // One launch of each first, unmeasured: the disk cache and the font cache warm up.
    for (const char *program : programs)
        launch(c, root, netWmPid, program);
    for (int run = 1; run <= runs; ++run) {
        Sample samples[2];
        // Turns alternate which program goes first.
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            samples[which] = launch(c, root, netWmPid, programs[which]);
            if (samples[which].firstFrameMs < 0) {
                std::fprintf(stderr, "bench_startup: %s painted nothing within 20 s\n", programs[which]);
                return 1;
            }
            ms[which].push_back(samples[which].firstFrameMs);
            cpu[which].push_back(samples[which].cpuMs);
            rss[which].push_back(double(samples[which].maxRssKb));
        }
        std::printf("%-4d %8.1f %6.1f %6ld %8.1f %6.1f %6ld\n", run, samples[0].firstFrameMs, samples[0].cpuMs,
                    samples[0].maxRssKb, samples[1].firstFrameMs, samples[1].cpuMs, samples[1].maxRssKb);
    }
    const double time[2] = {median(ms[0]), median(ms[1])};
    const double onCpu[2] = {median(cpu[0]), median(cpu[1])};
    const double memory[2] = {median(rss[0]), median(rss[1])};
    std::printf("median: program %.1f ms (cpu %.1f) %.0f kB, reference %.1f ms (cpu %.1f) %.0f kB\n", time[0], onCpu[0],
                memory[0], time[1], onCpu[1], memory[1]);
    std::printf("ratio: first frame %.2fx (cpu %.2fx), max RSS %.2fx\n", time[0] / time[1], onCpu[0] / onCpu[1],
                memory[0] / memory[1]);
    xcb_disconnect(c);
    return 0;
}
