# What the scripts share: packages, the job count and building.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/recordview

build_packages=(g++-mingw-w64-i686-posix cmake ninja-build ccache lld llvm binutils googletest libfmt-dev)
wine_packages=(wine wine32:i386 xvfb xauth fonts-liberation)
database_packages=(libodbc2:i386 libodbcinst2:i386 libsqliteodbc:i386 odbc-postgresql:i386 sqlite3 postgresql)
input_packages=(xdotool)

# A linked worktree shares the machine with its siblings.
if [[ -n ${RV_JOBS:-} ]]; then
    jobs=$RV_JOBS
elif [[ -f $root/.git && -z ${CI:-} ]]; then
    jobs=3
else
    jobs=$(nproc)
fi

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

has_packages() {
    (($(dpkg-query -W -f '${db:Status-Status}\n' "$@" 2>/dev/null | grep -cx installed) >= $#))
}

need_packages() {
    has_packages "$@" && return
    mkdir -p "$cache"
    (
        flock 9
        has_packages "$@" && exit
        as_root dpkg --add-architecture i386
        as_root apt-get -qq update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600 install \
            --no-install-recommends "$@" >/dev/null
    ) 9>"$cache/packages.lock"
}

# build PRESET [TARGET...]: says nothing but what went wrong.
build() {
    local preset=$1
    shift
    need_packages "${build_packages[@]}"
    [[ -f $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" >/dev/null
    ninja -C "$root/build/$preset" --quiet -j "$jobs" -k 20 "$@" 2>&1 |
        sed -E '/^(ninja: (Entering|no work)|warning: failed to compute reloc|$|-- |env CCACHE|: && |cd .* && )/d; s#^(\.\./)+##'
}
