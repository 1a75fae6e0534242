#!/usr/bin/env bash
# RUN: installs what is missing, builds, starts the local demo services, points the client
# at them through a deployment settings file and starts the client. The services stop when
# the client exits.
#   TALLYRA_DEMO_DATA  state folder of the demo services (default ~/.local/share/tallyra-demo)
#   TALLYRA_DEMO_PORT  port of the demo services (default 18080; 0 picks a free one)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TALLYRA_BUILD_DIR:-build}
client=$build_dir/src/app/tallyra
services=$build_dir/demo/tallyra-demo-services
deployment=$(realpath -m "$build_dir/demo-deployment.json")
services_out=$build_dir/demo-services.out
services_log=$build_dir/demo-services.log
data_dir=${TALLYRA_DEMO_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tallyra-demo}
# A fixed port keeps the audit platform address the same from one run to the next
# (the client remembers what the user typed).
port=${TALLYRA_DEMO_PORT:-18080}

bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Tallyra needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Tallyra 需要图形界面会话，但未设置 DISPLAY 或 WAYLAND_DISPLAY。" >&2
  echo "Without a display, try / 没有显示器时可以运行:  xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

services_pid=
stop_services() {
  if [ -n "$services_pid" ]; then
    kill "$services_pid" 2>/dev/null || true
    wait "$services_pid" 2>/dev/null || true
    services_pid=
  fi
}
trap stop_services EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts the services on port $1 and sets base_url from the address they print.
start_services() {
  : >"$services_out"
  "$services" --port "$1" --data "$data_dir" >"$services_out" 2>"$services_log" &
  services_pid=$!
  base_url=
  for _ in $(seq 100); do
    base_url=$(head -n 1 "$services_out")
    [ -n "$base_url" ] && return 0
    if ! kill -0 "$services_pid" 2>/dev/null; then
      wait "$services_pid" 2>/dev/null || true
      services_pid=
      return 1
    fi
    sleep 0.1
  done
  return 1
}

if ! start_services "$port"; then
  if [ "$port" = 0 ]; then
    echo "The demo services did not start / 演示服务未能启动:" >&2
    cat "$services_log" >&2
    exit 1
  fi
  echo "Port $port is not available; using a free port instead." >&2
  echo "端口 $port 不可用，改用一个空闲端口（审计平台地址随之改变）。" >&2
  stop_services
  if ! start_services 0; then
    echo "The demo services did not start / 演示服务未能启动:" >&2
    cat "$services_log" >&2
    exit 1
  fi
fi

cat >"$deployment" <<JSON
{
  "saasBaseUrl": "$base_url",
  "lawApiBaseUrl": "$base_url",
  "cloudSiteBaseUrl": "$base_url/site",
  "makerSiteUrl": "$base_url/site/orvane",
  "partnerConfirmUrl": "$base_url/site/dovrelle/#/confirm"
}
JSON

cat <<TEXT
Tallyra demo services / 演示服务: $base_url  (data / 数据: $data_dir)
  Sign in / 登录:                      demo / demo123
  Disabled account / 已停用账号:        disabled / demo123
  Audit platform address / 审计平台地址: $base_url/platform
  Audit platform account / 审计平台账号: auditor / audit123
TEXT

if [ ! -x "$client" ]; then
  echo "The client was not built: $client / 客户端尚未构建" >&2
  exit 1
fi
status=0
"$client" --deployment "$deployment" || status=$?
exit "$status"
