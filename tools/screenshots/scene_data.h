// SPDX-License-Identifier: GPL-3.0-or-later
// Realistic data for the scenes, from the simulator library: housekeeping and
// text blocks of one moment, a simulated pass written as a log file, a
// whole-orbit data set spanning three orbits, and a directory of log files.
#pragma once

#include <string>
#include <vector>

#include "sim/sim_block.h"

// A housekeeping block `seconds` into the simulated pass, and bulletin number
// `serial` of a text type at the same moment.
sim_block pass_housekeeping(double seconds);
sim_block pass_bulletin(char type, unsigned serial, double seconds);

// One channel sampled every two MA steps over three whole orbits.
inline constexpr unsigned THREE_ORBIT_CHANNEL = 34;  // "Temp - Pan 1"
sim_block three_orbit_wod_set();

// The scratch directory's log files (T261220.DAT to T261222.DAT, a lower-case
// t261219.dat, a README.TXT) and subdirectories; returns the directory.
std::string make_log_directory();
// The pass: about 90 blocks a minute apart from the simulated spacecraft
// (mostly housekeeping, with bulletins and one-orbit WOD sets among them),
// then the three-orbit set. Written once; returns the path of its log file.
std::string pass_log_path();
