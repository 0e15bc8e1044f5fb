// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's "&File" commands that keep what it shows.
//
// "Save &as..." asks for a file name and type: PNG (the window's picture at
// its size), PDF (the same picture as vector drawing) or CSV (the plotted
// samples, graph_csv.h). A name that ends in one of the extensions decides
// the type; otherwise the chosen type's extension is added. "&Save" writes to
// the last name again, or asks first. A file is written whole or not at all;
// a failure shows one "File Error" box with the reason.
//
// "&Print..." prints the picture through the host's print dialog; the two
// setup commands open the host's page and printer dialogs.
#pragma once

#include "platform/types.h"

// Greys "&Save", "Save &as..." and "&Print..." while no graph is drawn, so
// that nothing offers to keep a blank picture or a file of headers only.
void grey_file_items_without_graph(hwnd window);
void save_graph_as(hwnd window);
void save_graph(hwnd window);
void print_graph(hwnd window);
void graph_page_setup(hwnd window);
void graph_printer_setup(hwnd window);
