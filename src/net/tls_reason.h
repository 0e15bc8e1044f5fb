// SPDX-License-Identifier: GPL-3.0-or-later
// Why a TLS connection to the broker failed, in words an operator can act
// on. libmosquitto reports only "a TLS error"; after such a failure the link
// makes one handshake of its own with the same checks (the certificate
// authority, the host name) and reads the verdict and the certificate.
#pragma once

#include <string>

#include "net/mqtt_url.h"

// "the broker's certificate expired on 2026-01-01 00:00 UTC", "the broker's
// certificate is not valid for HOST", "the broker's certificate is not signed
// by the CA in FILE" (or "by an authority this system trusts"), another
// verification failure in OpenSSL's words, or "" when the handshake works.
std::string tls_failure_reason(const mqtt_url& url, const std::string& ca_file);
