#!/usr/bin/env bash
# Installs the Debian 12 packages that Kerfora's build and tests need.
# Quiet and quick when everything is present; never prompts.
set -euo pipefail

packages=(
    # toolchain
    cmake ninja-build ccache g++ pkg-config
    # libraries
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev qt6-multimedia-dev libgl-dev
    libpolyclipping-dev libopencv-dev libexif-dev
    libboost-stacktrace1.81-dev zlib1g-dev
    # the SDK benchmarks time the utility library's locks beside Boost's upgrade mutex
    libboost-thread1.81-dev
    # the SDK dates are built on Boost.DateTime
    libboost-date-time1.81-dev
    # the SDK's named-charset conversions go through Boost.Locale
    libboost-locale1.81-dev
    # SDK paths, folder listings and mapped files
    libboost-filesystem1.81-dev libboost-iostreams1.81-dev
    libzint-dev libopencv-contrib-dev
    libpotrace-dev
    libusb-1.0-0-dev libftdi1-dev
    # device bundles are zip archives
    libzip-dev
    # newer Illustrator files carry zstd-compressed art; the tests compress fixtures with zstd
    libzstd-dev zstd
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev umockdev libumockdev-dev
    python3 python3-shapely python3-fonttools python3-numpy python3-lxml
    # the JCZ list packets are judged by a declarative parser of their layout
    python3-construct
    # the JCZ firmware loader is compared with fxload's EZ-USB download
    fxload
    fonts-dejavu-core fonts-liberation2 libimage-exiftool-perl imagemagick libxml2-utils
    python3-svgelements potrace librsvg2-bin pngcheck
    # the arithmetic Islamic calendar judges the SDK's Hijri dates
    python3-convertdate
    python3-pil python3-opencv xvfb xdotool socat jq python3-jsonschema
    zint zbar-tools zxing-cpp-tools dmtx-utils python3-apriltag
    # Qhull itself (qconvex), the engine behind the usual Python convex hull
    qhull-bin
    # the network discovery windows run "ip" and "ping"
    iproute2 iputils-ping
    # the board discovery tests watch their requests on the wire
    tcpdump
    # the printed design judged as PDF: page size, rastered pixels, structure
    poppler-utils qpdf
    # PDF images: Qt's JPEG and TIFF readers; fixtures written by pikepdf, Ghostscript and libtiff
    qt6-image-formats-plugins python3-pikepdf ghostscript libtiff-tools
    # PDF pages judged by two outside readers, on fixtures drawn with pycairo
    mupdf-tools python3-cairo
    linuxcnc-uspace
    # HPGL plots converted by an outside reader, beside the HPGL import benchmark
    hp2xx
    # the main window form: test translations, and the accessibility walk of its menus
    qt6-l10n-tools python3-dogtail at-spi2-core dbus-daemon
    # Qt's own texts (the standard buttons) in the languages of the Language menu
    qt6-translations-l10n
    # the job log judged as spreadsheet CSV (csvclean)
    csvkit
    # DXF fixtures written, and imports judged, by an independent DXF library
    python3-ezdxf
    # material library files counted by an outside XML query tool
    xmlstarlet
    # DXF exports read back by dxflib, the DXF library QCAD reads with
    libdxflib-dev
    # and drawn by LibreCAD's console converter (dxf2pdf)
    librecad
    # art library names ordered by an outside natural sort
    python3-natsort
    # the window's pictures: scripts/make_form_icons.py renders them from the Breeze theme
    breeze-icon-theme
    # the SDK's Modbus slave and serial-port listing; their tests' outside peers
    libmodbus-dev libudev-dev python3-serial python3-pymodbus python3-serial-asyncio mbpoll
    # the SDK's stored data: SQLite (and its shell for the tests), ODBC through unixODBC with the
    # SQLite ODBC driver for the tests, and the .xls/.xlsx cell readers
    libsqlite3-dev sqlite3 unixodbc-dev unixodbc odbcinst libsqliteodbc python3-pyodbc
    libfreexl-dev libpugixml-dev libssl-dev libgsf-1-dev
    python3-openpyxl python3-xlwt python3-xlrd python3-msoffcrypto-tool
    # the SDK's LZMA blocks are coded by liblzma; xz and Python's lzma read them back
    liblzma-dev xz-utils
    # outside judges of the SDK's AES and CRCs
    python3-pycryptodome python3-crccheck python3-crcmod
    # the SDK's algorithm benchmark times OpenSSL's base64 and MD5 beside the library's
    libssl-dev
    # the SDK's JSON values sit on Boost.JSON
    libboost-json1.81-dev
    uuid-runtime
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run as root (or: sudo $0) to install them." >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
echo "install-deps: done"
