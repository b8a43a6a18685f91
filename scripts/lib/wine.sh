# A Wine prefix, an X display and a PostgreSQL server of one's own, inside $scratch. Needs common.sh.

export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
export LC_ALL=C.UTF-8

# Starts Xvfb on a free display number. Its keys do not repeat: on a busy machine a key that xdotool presses may stay
# down for longer than the repeat delay before it is let go.
start_display() {
    mkfifo "$scratch/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset -r 3>"$scratch/display" &>/dev/null &
    display_pid=$!
    export DISPLAY=:$(head -n 1 "$scratch/display")
}

# Wine draws with every font that fontconfig lists, and of two with one name it takes the newer: with fonts-liberation2
# installed (R and LibreOffice bring it), Arial and every face that falls back to it become Liberation Sans 2, whose
# digits Wine's monochrome rendering joins to their neighbours at the sizes of menus, dialogs and grids. So Wine sees
# only the fonts of fonts-liberation, whatever else the machine holds.
font_config() {
    local folders folder
    folders=$(dpkg -L fonts-liberation 2>/dev/null | sed -nE 's#/[^/]+\.ttf$##p' | sort -u)
    [[ -n $folders ]] || { echo 'fonts-liberation is not installed' >&2 && return 1; }
    printf '%s\n' '<?xml version="1.0"?>' '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">' '<fontconfig>'
    for folder in $folders; do
        printf '  <dir>%s</dir>\n' "$folder"
    done
    printf '%s\n' "  <cachedir>$cache/fontconfig</cachedir>" '</fontconfig>'
}

# Booting a prefix takes many seconds, so it is done once and copied: the large, unchanging libraries as hard links.
# A template is named for all that goes into it, so that prefixes made otherwise, or by another copy of this script,
# never mix with it.
make_prefix() {
    local fonts key template
    fonts=$(font_config) || return 1
    key=$({ dpkg-query -W -f '${Version} ' wine32:i386 fonts-liberation && printf '%s\n' "$fonts" &&
        declare -f make_prefix; } | sha256sum)
    template=$cache/wine-$(dpkg-query -W -f '${Version}' wine32:i386)-${key:0:12}
    mkdir -p "$cache"
    (
        flock 9
        [[ -d $template ]] && exit
        export WINEPREFIX=$template.new
        rm -rf "$WINEPREFIX"
        mkdir "$WINEPREFIX"
        printf '%s\n' "$fonts" >"$WINEPREFIX/fonts.conf"
        export FONTCONFIG_FILE=$WINEPREFIX/fonts.conf
        wineboot -i &>/dev/null 9>&-
        wineserver -w
        mv "$WINEPREFIX" "$template"
    ) 9>"$cache/wine.lock"

    export WINEPREFIX=$scratch/prefix FONTCONFIG_FILE=$scratch/prefix/fonts.conf
    cp -al "$template" "$WINEPREFIX" 2>/dev/null || { rm -rf "$WINEPREFIX" && cp -a "$template" "$WINEPREFIX"; }
    cp --remove-destination "$template"/*.reg "$WINEPREFIX"
    cp --remove-destination "$template"/drive_c/windows/*.ini "$WINEPREFIX/drive_c/windows"
    # There is no window manager, and Wine would wait two seconds for one whenever a window closes.
    printf '\n[Software\\\\Wine\\\\X11 Driver]\n"Managed"="N"\n' >>"$WINEPREFIX/user.reg"
}

# install_printer TOOL FILE: a new prefix has no printer, so TOOL (rvprinter.exe) makes a PostScript printer its
# default, which writes what is printed without a file of its own into FILE, replacing what an earlier print left there.
install_printer() {
    local file
    file=$(realpath -m "$2")
    mkdir -p "$(dirname "$file")"
    wine "$1" "Z:${file//\//\\}" </dev/null
}

# PostgreSQL refuses to run as root.
postgres_tool() {
    local tool=(/usr/lib/postgresql/*/bin/"$1")
    shift
    if ((EUID == 0)); then (cd / && runuser -u postgres -- "${tool[-1]}" "$@"); else "${tool[-1]}" "$@"; fi
}

# Starts a throw-away cluster on a free loopback port and sets RV_TEST_POSTGRES. RV_TEST_POSTGRES_SERVER names a
# script that a test runs with "stop" or "start" to stop the server and start it again on the same port.
start_postgres() {
    cluster=$(mktemp -d -t recordview-postgres.XXXXXX)
    ((EUID != 0)) || chown postgres "$cluster"
    postgres_tool initdb -D "$cluster" -U recordview -A trust -E UTF8 --no-locale --no-sync >/dev/null
    local port options
    for port in $(shuf -i 20000-30000 -n 10); do
        options="-p $port -h 127.0.0.1 -k '' -F -c shared_buffers=16MB"
        postgres_tool pg_ctl -D "$cluster" -l "$cluster/log" -w start -o "$options" &>/dev/null || continue
        export RV_TEST_POSTGRES="DRIVER=PostgreSQL Unicode;Server=127.0.0.1;Port=$port;UID=recordview;Database=postgres"
        export RV_TEST_POSTGRES_SERVER=$scratch/postgres-server
        local tool=(/usr/lib/postgresql/*/bin/pg_ctl) as=
        ((EUID != 0)) || as='runuser -u postgres --'
        printf '%s\n' '#!/bin/sh' 'cd / || exit 1' 'case $1 in' \
            "stop) exec $as ${tool[-1]} -D $cluster -m fast -w stop ;;" \
            "start) exec $as ${tool[-1]} -D $cluster -l $cluster/log -w start -o \"$options\" ;;" \
            'esac' 'exit 2' >"$RV_TEST_POSTGRES_SERVER"
        chmod +x "$RV_TEST_POSTGRES_SERVER"
        return
    done
    cat "$cluster/log" >&2
    return 1
}

# Wine's services outlive a server that was killed before them, and then wait for it for ever: end whatever still
# runs in the prefix. A process whose first thread has ended shows its environment only in its other threads, and
# keeps the output of the test open through them.
stop_prefix() {
    wineserver -k9 2>/dev/null || true
    local environment pid
    for environment in $(grep -lsxzF "WINEPREFIX=$1" /proc/[0-9]*/environ /proc/[0-9]*/task/[0-9]*/environ); do
        pid=${environment#/proc/} && pid=${pid%%/*}
        ((pid == BASHPID)) || kill -9 "$pid" 2>/dev/null || true
    done
}

# CTest ends a program that ran out of time with SIGKILL, which no trap sees, and its own helpers with it. A guard
# outside the process tree cleans up after the run when its script has gone without doing so.
guard_run() {
    local script=$$
    ( (
        exec </dev/null &>/dev/null
        tail --pid="$script" -f /dev/null
        [[ ! -d $scratch ]] || stop_all
    ) & )
}

stop_all() {
    [[ ${WINEPREFIX:-} != "$scratch/prefix" ]] || stop_prefix "$WINEPREFIX"
    [[ -z ${display_pid:-} ]] || kill "$display_pid" 2>/dev/null || true
    if [[ -n ${cluster:-} ]]; then
        postgres_tool pg_ctl -D "$cluster" -m immediate stop &>/dev/null || true
        rm -rf "$cluster"
    fi
    # A test mounts small disks in its folder, which stay mounted when it is ended before it unmounts them.
    local mounted
    for mounted in $(awk -v under="$scratch/" 'index($2, under) == 1 { print $2 }' /proc/mounts | sort -r); do
        as_root umount -l "$mounted" 2>/dev/null || true
    done
    # A test makes a file immutable, which stays so when the test is ended before it makes it writable again.
    rm -rf "$scratch" 2>/dev/null || { as_root chattr -R -i "$scratch" 2>/dev/null || true; rm -rf "$scratch"; }
}
