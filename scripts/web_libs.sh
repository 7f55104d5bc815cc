# Builds the libraries the game links (SDL2, Bullet, Recast/Detour, SQLite, stb) for WebAssembly from
# Debian's source packages, into a cache outside the repository. Sourced by scripts/web; defines
# web_libs_prefix, which prints the install prefix (building what is missing first).
#
# The versions are those of the machine's -dev packages, so the browser build links the same library
# releases as the desktop one. The cache folder is keyed by those versions and by Emscripten's, and a
# folder is only used once its build finished (a stamp file), so an interrupted build is redone.

web_cache_root="${PK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/prankster-web}"

# Debian source package and version of the -dev package that provides a library here.
web_src_version() {
    dpkg-query -W -f='${source:Version}' "$1"
}

# What the libraries are built from, one line each; the cache folder's name is a hash of it.
web_libs_versions() {
    emcc --version | head -n 1
    local p
    for p in libsdl2-dev libbullet-dev librecast-dev libsqlite3-dev libstb-dev nlohmann-json3-dev libglm-dev libgl-dev; do
        echo "$p $(web_src_version "$p")"
    done
    # The build steps themselves: a change to this file builds everything again.
    sha1sum <"${BASH_SOURCE[0]}" | cut -c1-12
}

web_libs_key() {
    echo "libs-$(web_libs_versions | sha1sum | cut -c1-16)"
}

# apt-get with a private state folder whose list names only Debian's source archives, so the machine's
# own apt configuration is neither needed nor changed.
web_apt() {
    local state="$web_cache_root/apt"
    if [[ ! -f "$state/ready" ]]; then
        mkdir -p "$state/lists/partial" "$state/sourceparts"
        local src
        for src in /etc/apt/sources.list.d/*.sources; do
            [[ -f "$src" ]] || continue
            sed -e 's/^Types:.*/Types: deb-src/' "$src" >"$state/sourceparts/$(basename "$src")"
        done
        # Debian's development suite too, for a source package whose release version the mirror no longer
        # has (web_build_recast).
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: sid\nComponents: main\nSigned-By: %s\n' \
            /usr/share/keyrings/debian-archive-keyring.gpg >"$state/sourceparts/pk-unstable.sources"
        if [[ -f /etc/apt/sources.list ]]; then
            sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$state/sources.list"
        else
            : >"$state/sources.list"
        fi
        apt-get -q -o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts="$state/sourceparts" \
            -o Dir::State::Lists="$state/lists" update >"$state/update.log" 2>&1 ||
            { cat "$state/update.log" >&2; return 1; }
        touch "$state/ready"
    fi
    apt-get -q -o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts="$state/sourceparts" \
        -o Dir::State::Lists="$state/lists" "$@"
}

# Unpacks the upstream tarball of source package $1 at version $2 into folder $3 (its top folder
# stripped) and applies Debian's patch series. A tarball already in the download folder is used as it is.
web_fetch_source() {
    local pkg="$1" version="$2" dest="$3"
    local dl="$web_cache_root/downloads"
    mkdir -p "$dl"
    local upstream="${version%-*}"
    upstream="${upstream#*:}"
    local orig
    orig="$(ls "$dl/${pkg}_${upstream}".orig.tar.* 2>/dev/null | head -n 1 || true)"
    if [[ -z "$orig" ]]; then
        echo "web: fetching Debian's source package $pkg $version" >&2
        # The tarballs are what counts: a mirror without the .dsc still serves them.
        (cd "$dl" && web_apt source --download-only "$pkg=$version" >"$dl/$pkg.log" 2>&1) || true
        if ! ls "$dl/${pkg}_${upstream}".orig.tar.* >/dev/null 2>&1; then
            cat "$dl/$pkg.log" >&2
            echo "web: Debian's source package $pkg $version could not be fetched (above). With a copy of" \
                "${pkg}_${upstream}.orig.tar.* (and its .debian.tar.*) from any Debian mirror in $dl," \
                "scripts/web builds from that." >&2
            return 1
        fi
        orig="$(ls "$dl/${pkg}_${upstream}".orig.tar.* | head -n 1)"
    fi
    rm -rf "$dest"
    mkdir -p "$dest"
    tar -xf "$orig" -C "$dest" --strip-components=1
    local deb
    deb="$(ls "$dl/${pkg}_${version#*:}".debian.tar.* 2>/dev/null | head -n 1 || true)"
    if [[ -n "$deb" ]]; then
        tar -xf "$deb" -C "$dest"
        if [[ -f "$dest/debian/patches/series" ]]; then
            local p
            while read -r p _; do
                [[ -z "$p" || "$p" == \#* ]] && continue
                patch -s -p1 -d "$dest" <"$dest/debian/patches/$p" ||
                    { echo "web: Debian's patch $p of $pkg does not apply" >&2; return 1; }
            done <"$dest/debian/patches/series"
        fi
    fi
}

# Compiles the listed sources (one per line on stdin) with emcc in parallel into the archive lib$2.a of
# the prefix. $3... are the compiler's flags. The libraries' own CMake configures would run hundreds of
# checks, each a compile and link through emcc that takes seconds; these sources need none of them.
web_archive() {
    local work="$1" name="$2"
    shift 2
    local objs="$work/$name-objs"
    rm -rf "$objs"
    mkdir -p "$objs"
    # Each object is named after its path, so equal file names in two folders do not collide.
    xargs -P "$web_jobs" -I{} sh -c 'src="$1"; objs="$2"; shift 2; o="$objs/$(echo "$src" | tr / _).o"; \
            emcc -O2 -w "$@" -c "$src" -o "$o" || exit 255' _ {} "$objs" "$@" >"$work/$name-build.log" 2>&1 ||
        { tail -n 40 "$work/$name-build.log" >&2; echo "web: building $name failed" >&2; return 1; }
    mkdir -p "$web_prefix/lib"
    rm -f "$web_prefix/lib/lib$name.a"
    emar rcs "$web_prefix/lib/lib$name.a" "$objs"/*.o
}

# SDL's CMake configure runs some three hundred checks, each a compile and link through emcc; it comes
# with a fixed configuration for Emscripten instead (include/SDL_config_emscripten.h, picked by
# SDL_config.h), so its sources are compiled directly: every file of the portable folders, and of the
# backends only those for Emscripten and the dummy ones. Files of other backends are guarded by the
# configuration and would compile to nothing anyway.
web_build_sdl2() {
    local work="$1" prefix="$2"
    local src="$work/sdl2"
    web_fetch_source libsdl2 "$(web_src_version libsdl2-dev)" "$src" || return 1
    local dirs=(. atomic audio cpuinfo dynapi events file haptic joystick libm locale misc power render
        render/opengl render/opengles render/opengles2 render/software sensor stdlib thread timer video
        video/yuv2rgb
        audio/emscripten audio/disk audio/dummy video/emscripten video/dummy joystick/emscripten
        joystick/virtual haptic/dummy sensor/dummy power/emscripten filesystem/emscripten timer/unix
        thread/generic loadso/dlopen locale/emscripten misc/emscripten)
    local d
    for d in "${dirs[@]}"; do
        ls "$src/src/$d"/*.c 2>/dev/null || true
    done | sed 's|/\./|/|' | web_archive "$work" SDL2 -I"$src/include" || return 1
    mkdir -p "$prefix/include/SDL2"
    cp "$src"/include/*.h "$prefix/include/SDL2/"
}

web_build_bullet() {
    local work="$1" prefix="$2"
    local src="$work/bullet"
    web_fetch_source bullet "$(web_src_version libbullet-dev)" "$src" || return 1
    # The three libraries the game links, in single precision as Debian builds them.
    local lib
    for lib in LinearMath BulletCollision BulletDynamics; do
        find "$src/src/$lib" -name '*.cpp' | sort | web_archive "$work" "$lib" -I"$src/src" || return 1
    done
    mkdir -p "$prefix/include/bullet"
    (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet" \;)
}

# Debian 12's recastnavigation source (1.5.1, a 2021 snapshot) is not served by every mirror (this
# machine's answers 404 for its tarball); then the newest Debian source of it is used instead, whose API
# the game's navigation code compiles against unchanged.
web_recast_newest() {
    local state="$web_cache_root/apt"
    apt-cache -o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts="$state/sourceparts" \
        -o Dir::State::Lists="$state/lists" showsrc recastnavigation 2>/dev/null |
        sed -n 's/^Version: //p' | sort -V | tail -n 1
}

web_build_recast() {
    local work="$1" prefix="$2"
    local version
    version="$(web_src_version librecast-dev)"
    if ! web_fetch_source recastnavigation "$version" "$work/recast" 2>"$work/recast-fetch.log"; then
        version="$(web_recast_newest)"
        echo "web: Debian 12's recastnavigation source cannot be fetched here; using Debian's $version" >&2
        web_fetch_source recastnavigation "$version" "$work/recast" || return 1
    fi
    local src="$work/recast" lib flags=()
    for lib in Recast Detour DetourCrowd DetourTileCache; do
        flags+=(-I"$src/$lib/Include")
    done
    for lib in Recast Detour DetourCrowd DetourTileCache; do
        ls "$src/$lib"/Source/*.cpp | web_archive "$work" "$lib" "${flags[@]}" || return 1
    done
    rm -rf "$prefix/include/recastnavigation"
    mkdir -p "$prefix/include/recastnavigation"
    cp "$src"/{Recast,Detour,DetourCrowd,DetourTileCache}/Include/*.h "$prefix/include/recastnavigation/"
}

web_build_sqlite() {
    local work="$1" prefix="$2"
    web_fetch_source sqlite3 "$(web_src_version libsqlite3-dev)" "$work/sqlite" || return 1
    # The source tree makes its single-file amalgamation with the host's compiler and tclsh.
    (cd "$work/sqlite" && ./configure --disable-tcl >"$work/sqlite-configure.log" 2>&1 &&
        make -j"$web_jobs" sqlite3.c >"$work/sqlite-make.log" 2>&1) ||
        { tail -n 40 "$work/sqlite-make.log" "$work/sqlite-configure.log" >&2; return 1; }
    # One thread in the browser; no extensions loaded from files.
    emcc -O2 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_DQS=0
    mkdir -p "$prefix/lib" "$prefix/include"
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/"
}

# stb is headers only; Debian's libstb.so holds the implementations on the desktop, so the browser build
# compiles the same headers of the machine's libstb-dev into an archive of its own.
web_build_stb() {
    local work="$1" prefix="$2"
    mkdir -p "$prefix/lib"
    cat >"$work/stb_impl.c" <<'EOF'
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#include <stb/stb_image_write.h>
EOF
    emcc -O2 -c "$work/stb_impl.c" -o "$work/stb_impl.o" -idirafter /usr/include
    rm -f "$prefix/lib/libstb.a"
    emar rcs "$prefix/lib/libstb.a" "$work/stb_impl.o"
}

# The header-only libraries (nlohmann-json, glm, stb) and the GL function types the renderer loads by
# name, copied from the machine's Debian packages so the browser build never
# searches the host's /usr/include.
web_build_headers() {
    local work="$1" prefix="$2"
    mkdir -p "$prefix/include/GL"
    cp /usr/include/GL/glcorearb.h "$prefix/include/GL/"
    cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb "$prefix/include/"
}

# Prints the prefix holding every library, building the missing ones first.
web_libs_prefix() {
    local root="$web_cache_root/$(web_libs_key)"
    local prefix="$root/prefix" work="$root/work"
    web_prefix="$prefix"
    mkdir -p "$prefix" "$work"
    local lib
    web_libs_versions >"$root/versions.txt"
    for lib in headers sdl2 bullet sqlite stb recast; do
        if [[ ! -f "$root/$lib.done" ]]; then
            echo "web: building $lib for WebAssembly (once; kept in $root)" >&2
            local t0=$SECONDS
            "web_build_$lib" "$work" "$prefix" || return 1
            touch "$root/$lib.done"
            echo "web: $lib built in $((SECONDS - t0)) s" >&2
        fi
    done
    echo "$prefix"
}
