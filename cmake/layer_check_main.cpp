// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of a layer's link check: the layer's objects are linked
// with the layers below it only, so a call to a layer above has nothing to
// resolve against and the link fails.
int main() {
    return 0;
}
