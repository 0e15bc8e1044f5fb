// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/tls_reason.h"

#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <memory>

namespace {

// Applies to each blocking send or receive on the socket, so a handshake made of several such
// waits can take longer in total.
constexpr int HANDSHAKE_SECONDS = 5;

// Tries the resolved addresses in order and returns the first socket that connects, which the
// caller must close. Gives -1 when the lookup fails or no address accepts.
int connect_to(const mqtt_url& url) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(url.host.c_str(), std::to_string(url.port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            continue;
        }
        // Set before connecting because on Linux the send timeout bounds connect() too; otherwise
        // an unresponsive host could block for much longer.
        const timeval limit{HANDSHAKE_SECONDS, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            // The loop runs on while fd is negative, so a closed descriptor must not stay here: it
            // would end the search and be returned.
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// "2026-01-01 00:00 UTC".
std::string utc_date(const ASN1_TIME* when) {
    std::tm parts{};
    if (when == nullptr || ASN1_TIME_to_tm(when, &parts) != 1) {
        return "an unreadable date";
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

// The certificate is read only for its dates and may be null, which utc_date turns into a fallback
// text.
std::string verdict(long result, X509* certificate, const mqtt_url& url,
                    const std::string& ca_file) {
    const std::string authority =
        ca_file.empty() ? "an authority this system trusts" : "the CA in " + ca_file;
    switch (result) {
        case X509_V_OK:
            return "";
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "the broker's certificate expired on " +
                   utc_date(certificate == nullptr ? nullptr : X509_get0_notAfter(certificate));
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "the broker's certificate is valid only from " +
                   utc_date(certificate == nullptr ? nullptr : X509_get0_notBefore(certificate));
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return "the broker's certificate is not valid for " + url.host;
        // A missing issuer, a self-signed certificate and a bad signature share one message: in
        // each case the chain could not be tied to a trusted authority.
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
            return "the broker's certificate is not signed by " + authority;
        default:
            return std::string("the broker's certificate was refused: ") +
                   X509_verify_cert_error_string(result);
    }
}

struct ctx_free {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
struct ssl_free {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

}  // namespace

// An empty result also covers a failed connection or a handshake that broke off before a verdict,
// so it does not prove that TLS works.
std::string tls_failure_reason(const mqtt_url& url, const std::string& ca_file) {
    std::unique_ptr<SSL_CTX, ctx_free> ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) {
        return "";
    }
    const bool loaded =
        ca_file.empty() ? SSL_CTX_set_default_verify_paths(ctx.get()) == 1
                        : SSL_CTX_load_verify_locations(ctx.get(), ca_file.c_str(), nullptr) == 1;
    if (!loaded) {
        ERR_clear_error();
        return ca_file.empty() ? "" : "the CA file " + ca_file + " holds no certificate";
    }
    // Verified by hand after the handshake, so that the verdict can be read.
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_NONE, nullptr);
    // Owned by the context, so it is not freed here. SSL_new copies these settings, so the name
    // check must be in place before that call.
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx.get());
    if (X509_VERIFY_PARAM_set1_ip_asc(param, url.host.c_str()) != 1) {
        X509_VERIFY_PARAM_set1_host(param, url.host.c_str(), 0);
    }
    const int fd = connect_to(url);
    if (fd < 0) {
        return "";
    }
    // SSL_set_fd leaves the descriptor with the caller: freeing this object does not close it,
    // hence the explicit close below.
    std::unique_ptr<SSL, ssl_free> ssl(SSL_new(ctx.get()));
    std::string reason;
    if (ssl && SSL_set_fd(ssl.get(), fd) == 1 &&
        SSL_set_tlsext_host_name(ssl.get(), url.host.c_str()) >= 0 && SSL_connect(ssl.get()) == 1) {
        // Returns a reference of its own, released by X509_free below.
        X509* certificate = SSL_get1_peer_certificate(ssl.get());
        reason = verdict(SSL_get_verify_result(ssl.get()), certificate, url, ca_file);
        X509_free(certificate);
    }
    // A failed handshake leaves entries in this thread's OpenSSL error queue, where a later call
    // could mistake them for its own.
    ERR_clear_error();
    ::close(fd);
    return reason;
}
