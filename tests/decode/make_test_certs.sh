#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Certificates for the TLS tests, in directory $1: a test CA (ca.pem) and
# another (other-ca.pem), and broker certificates signed by the test CA:
# good.pem (for 127.0.0.1), wrong-host.pem (for broker.invalid) and
# expired.pem (valid 2020-01-01 to 2021-01-01), each with its key.
set -eu
cd "$1"
key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1" 2>/dev/null; }
key ca.key
openssl req -x509 -key ca.key -out ca.pem -days 30 -subj /CN=zanvik-test-ca
key other-ca.key
openssl req -x509 -key other-ca.key -out other-ca.pem -days 30 -subj /CN=zanvik-other-ca
mkdir -p issued
: > index.txt
printf '[ca]\ndefault_ca = test\n[test]\ndir = .\ndatabase = index.txt\nnew_certs_dir = issued\nserial = serial\ndefault_md = sha256\npolicy = any\ncopy_extensions = copy\nunique_subject = no\n[any]\ncommonName = supplied\n' > ca.conf
echo 1000 > serial
issue() { # name, subjectAltName, start, end
  key "$1.key"
  openssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=$1" -addext "subjectAltName=$2"
  openssl ca -batch -config ca.conf -cert ca.pem -keyfile ca.key -in "$1.csr" -out "$1.pem" \
    -startdate "$3" -enddate "$4" -notext 2>/dev/null
}
issue good IP:127.0.0.1 20200101000000Z 20991231000000Z
issue wrong-host DNS:broker.invalid 20200101000000Z 20991231000000Z
issue expired IP:127.0.0.1 20200101000000Z 20210101000000Z
