#!/usr/bin/env bash
# The README's serving files as a publisher uses them: data/serve/klok94-nginx.conf in Debian's
# nginx (with its brotli module) and data/serve/Caddyfile in Debian's Caddy, each serving the
# built page (and a data file) on 127.0.0.1, checked by serve.js: every file's headers for br,
# gzip and no encoding against the README's table, and the page counting in headless Chromium.
# nginx and Caddy come from the packages scripts/install-deps.sh unpacks (their services never
# run), or from the PATH. Skipped (77) when neither is there, or Chromium or emscripten is missing.
set -euo pipefail
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tools=${KLOK94_SERVE_TOOLS:-${XDG_CACHE_HOME:-$HOME/.cache}/klok94/serve}
for tool in chromium em++ emcmake node terser brotli gzip python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
node -e 'require("ws")' 2>/dev/null || { echo "SKIP: node's ws module (node-ws) is not installed"; exit 77; }
found() { for f in "$@"; do [ -f "$f" ] && { echo "$f"; return 0; }; done; return 1; }
nginx=$(found "$tools/usr/sbin/nginx" "$(command -v nginx)" || true)
caddy=$(found "$tools/usr/bin/caddy" "$(command -v caddy)" || true)
brotli_module=$(found "$tools/usr/lib/nginx/modules/ngx_http_brotli_static_module.so" /usr/lib/nginx/modules/ngx_http_brotli_static_module.so || true)
[ -n "$nginx$caddy" ] || { echo "SKIP: neither nginx nor caddy (scripts/install-deps.sh test unpacks them)"; exit 77; }

scratch=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
cleanup() {
    set +e  # a server that is gone already is no failure
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT

build=$(dirname "$bin")/web
if ! JOBS=${JOBS:-4} bash "$root/scripts/build-web.sh" "$build/site" "$build/cmake" -DKLOK_WERROR=ON >"$scratch/build.log" 2>&1; then
    echo "FAIL the web build:"; tail -n 40 "$scratch/build.log"; exit 1
fi
# The served folder: the build, and a data file as a publisher adds it (readable by a server
# that runs as another user).
site="$scratch/site"
cp -r "$build/site" "$site"
echo "325000000000, 4351000000000, 112492218" >"$site/KLOKFY93.DAT"
chmod -R a+rX "$scratch"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# Waits until something answers on the port (10 s at most).
answering() { for _ in $(seq 100); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 1)" 2>/dev/null && return 0; sleep 0.1; done; return 1; }

status=0
if [ -n "$nginx" ]; then
    port=$(free_port)
    mkdir -p "$scratch/nginx/logs"
    # The server block as the README has it, its address and folder set, and brotli_static
    # dropped only when the module is missing.
    no_brotli=()
    [ -z "$brotli_module" ] && no_brotli=(-e /brotli_static/d)
    sed -e "s|^    listen 80;|    listen 127.0.0.1:$port;|" -e '/listen \[::\]:80;/d' \
        -e "s|^    root /var/www/klok94;|    root $site;|" "${no_brotli[@]}" \
        "$root/data/serve/klok94-nginx.conf" >"$scratch/nginx/klok94.conf"
    {
        [ -n "$brotli_module" ] && echo "load_module $brotli_module;"
        [ "$(id -u)" -eq 0 ] && echo "user root;"
        echo "daemon off; worker_processes 1; pid $scratch/nginx/nginx.pid; error_log $scratch/nginx/logs/error.log;"
        echo "events {}"
        echo "http { access_log off; include $scratch/nginx/klok94.conf;"
        for temp in client_body proxy fastcgi uwsgi scgi; do echo "    ${temp}_temp_path $scratch/nginx/$temp;"; done
        echo "}"
    } >"$scratch/nginx/nginx.conf"
    "$nginx" -p "$scratch/nginx" -c "$scratch/nginx/nginx.conf" >"$scratch/nginx/out.log" 2>&1 &
    pids+=($!)
    if answering "$port"; then
        [ -n "$brotli_module" ] || echo "note: nginx's brotli module is missing: only the .gz files are checked with nginx"
        node "$here/serve.js" "nginx $("$nginx" -v 2>&1 | sed 's/.*nginx\///')" "http://127.0.0.1:$port" "$site" "$scratch" || status=1
    else
        echo "FAIL nginx did not start:"; cat "$scratch/nginx/out.log" "$scratch/nginx/logs/error.log"; status=1
    fi
else
    echo "note: no nginx: only Caddy is checked"
fi

if [ -n "$caddy" ]; then
    port=$(free_port)
    mkdir -p "$scratch/caddy"
    # The Caddyfile as it is, imported by one that keeps Caddy to itself: no admin endpoint,
    # no certificates, its state in the scratch folder.
    printf '{\n\tadmin off\n\tauto_https off\n}\nimport %s\n' "$root/data/serve/Caddyfile" >"$scratch/caddy/Caddyfile"
    HOME="$scratch/caddy" XDG_DATA_HOME="$scratch/caddy" XDG_CONFIG_HOME="$scratch/caddy" \
        KLOK94_SITE="http://127.0.0.1:$port" KLOK94_ROOT="$site" \
        "$caddy" run --config "$scratch/caddy/Caddyfile" --adapter caddyfile >"$scratch/caddy/out.log" 2>&1 &
    pids+=($!)
    if answering "$port"; then
        node "$here/serve.js" "Caddy $("$caddy" version | awk '{ print $1 }')" "http://127.0.0.1:$port" "$site" "$scratch" || status=1
    else
        echo "FAIL Caddy did not start:"; cat "$scratch/caddy/out.log"; status=1
    fi
else
    echo "note: no Caddy: only nginx is checked"
fi
exit $status
