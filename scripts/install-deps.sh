#!/usr/bin/env bash
# Installs everything the build, the program and the tests need on Debian 12 (run as root).
# Idempotent: packages already present are skipped, the backports source is added once.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# SQLCipher 4 is only in bookworm-backports; plain bookworm ships the 3.x series.
BACKPORTS=/etc/apt/sources.list.d/bookworm-backports.sources
if [ ! -f "$BACKPORTS" ]; then
  $SUDO tee "$BACKPORTS" >/dev/null <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  NEED_UPDATE=1
fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libssl-dev zlib1g-dev libbrotli-dev nlohmann-json3-dev libicu-dev
  libmicrohttpd-dev libcpp-httplib-dev libcurl4-openssl-dev libgtk-3-dev libwebkit2gtk-4.1-dev
  libpango1.0-dev libcairo2-dev libcups2-dev cups cups-daemon cups-client libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libqrencode-dev zbar-tools cups-filters poppler-utils
  libzip-dev libexpat1-dev libreoffice-calc-nogui
  brotli xdg-user-dirs xdg-utils nodejs npm chromium fonts-dejavu-core fonts-noto-core
  postgresql libpq-dev
  # Browser tests run the program on an earlier clock to make yesterday's documents.
  faketime
)

# The cloud's tests start a PostgreSQL cluster of their own; the package need not make and
# start the machine-wide one.
if [ ! -f /etc/postgresql-common/createcluster.conf ]; then
  $SUDO mkdir -p /etc/postgresql-common
  echo "create_main_cluster = false" | $SUDO tee /etc/postgresql-common/createcluster.conf >/dev/null
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sqlcipher_ok=0
# The command-line client too: the tests open the live database with it, as a user's tool would.
if dpkg-query -W -f='${Version}' libsqlcipher-dev 2>/dev/null | grep -q '^4\.' &&
  dpkg-query -W -f='${Version}' sqlcipher 2>/dev/null | grep -q '^4\.'; then sqlcipher_ok=1; fi

if [ ${#missing[@]} -gt 0 ] || [ $sqlcipher_ok -eq 0 ]; then
  if [ "${NEED_UPDATE:-0}" = 1 ] || [ ! -d /var/lib/apt/lists ] || [ -z "$(ls /var/lib/apt/lists/*backports* 2>/dev/null)" ]; then
    $SUDO apt-get update
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ ${#missing[@]} -gt 0 ]; then
    # node/npm may already come from elsewhere on a developer machine; don't fight it.
    if command -v node >/dev/null && command -v npm >/dev/null; then
      filtered=()
      for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || filtered+=("$p"); done
      missing=("${filtered[@]}")
    fi
    [ ${#missing[@]} -gt 0 ] && $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  if [ $sqlcipher_ok -eq 0 ]; then
    $SUDO apt-get install -y --no-install-recommends -t bookworm-backports libsqlcipher-dev libsqlcipher1 sqlcipher
  fi
fi

# UI dependencies: only when the lock file changed since the last install.
if [ -f ui/package-lock.json ]; then
  stamp=ui/node_modules/.install-stamp
  if [ ! -f "$stamp" ] || ! cmp -s ui/package-lock.json "$stamp"; then
    (cd ui && npm ci --no-audit --no-fund)
    cp ui/package-lock.json "$stamp"
  fi
fi
