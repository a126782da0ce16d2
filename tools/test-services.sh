#!/usr/bin/env bash
# Sourced by test.sh: starts a throw-away MariaDB server and a throw-away Firebird 3 server
# on loopback for the store tests and exports where to reach them:
#   PAVILO_TEST_MYSQL_HOST, PAVILO_TEST_MYSQL_PORT, PAVILO_TEST_MYSQL_USER,
#   PAVILO_TEST_MYSQL_PASSWORD
#   PAVILO_TEST_FIREBIRD_HOST, PAVILO_TEST_FIREBIRD_PORT, PAVILO_TEST_FIREBIRD_USER,
#   PAVILO_TEST_FIREBIRD_PASSWORD, PAVILO_TEST_FIREBIRD_DIR (where its databases may be)
# stop_test_services stops both servers and removes their folders. The servers, their data
# and their passwords exist only for this run; no system service is used. Without mariadbd
# (or the Firebird server program) the tests that need it skip.

_pavilo_mysql_dir=""
_pavilo_mysql_pid=""
_pavilo_firebird_dir=""
_pavilo_firebird_pid=""

_pavilo_port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

_pavilo_free_port() {
  local port tries=0
  while [ "$tries" -lt 50 ]; do
    port=$((20000 + RANDOM % 40000))
    if ! _pavilo_port_in_use "$port"; then
      echo "$port"
      return 0
    fi
    tries=$((tries + 1))
  done
  return 1
}

_pavilo_find_program() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    if [ -x "/usr/sbin/$name" ]; then echo "/usr/sbin/$name"; return 0; fi
  done
  return 1
}

_pavilo_show_log() {
  if [ -n "$_pavilo_mysql_dir" ] && [ -f "$_pavilo_mysql_dir/error.log" ]; then
    echo "--- MariaDB test server log ---" >&2
    tail -n 40 "$_pavilo_mysql_dir/error.log" >&2
  fi
}

# Waits until a server this script started answers (the command after the limit succeeds):
# fails at once when its process ended, or after the limit (in tenths of a second).
_pavilo_wait_until_answering() {
  local pid="$1" limit="$2" waited=0
  shift 2
  while [ "$waited" -lt "$limit" ]; do
    if "$@"; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  return 1
}

_pavilo_mysqld_answers() {
  "$1" --no-defaults --socket="$_pavilo_mysql_dir/mysqld.sock" --user="$2" \
    --connect-timeout=2 ping >/dev/null 2>&1
}

# One attempt to start the server on a free port; waits (bounded) until it answers.
_pavilo_try_start_mysqld() {
  local mysqld="$1" admin="$2" port="$3" os_user="$4"
  "$mysqld" --no-defaults \
    --datadir="$_pavilo_mysql_dir/data" \
    --socket="$_pavilo_mysql_dir/mysqld.sock" \
    --pid-file="$_pavilo_mysql_dir/mysqld.pid" \
    --log-error="$_pavilo_mysql_dir/error.log" \
    --tmpdir="$_pavilo_mysql_dir/tmp" \
    --bind-address=127.0.0.1 --port="$port" \
    --skip-name-resolve --skip-log-bin \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
    --innodb-flush-log-at-trx-commit=2 \
    --max-connections=500 \
    --user="$os_user" >/dev/null 2>&1 &
  _pavilo_mysql_pid=$!
  # at most 60 s
  _pavilo_wait_until_answering "$_pavilo_mysql_pid" 600 _pavilo_mysqld_answers "$admin" "$os_user"
}

start_test_services() {
  local mysqld install_db admin client os_user port password attempt
  mysqld="$(_pavilo_find_program mariadbd mysqld)" || {
    echo "test-services: no mariadbd found; the MariaDB tests will be skipped" >&2
    return 0
  }
  install_db="$(_pavilo_find_program mariadb-install-db mysql_install_db)" || return 1
  admin="$(_pavilo_find_program mariadb-admin mysqladmin)" || return 1
  client="$(_pavilo_find_program mariadb mysql)" || return 1
  os_user="$(id -un)"

  _pavilo_mysql_dir="$(mktemp -d /tmp/pavilo-mariadb.XXXXXX)"
  mkdir -p "$_pavilo_mysql_dir/data" "$_pavilo_mysql_dir/tmp"
  if ! "$install_db" --no-defaults --datadir="$_pavilo_mysql_dir/data" --user="$os_user" \
         --auth-root-authentication-method=socket --skip-test-db \
         >"$_pavilo_mysql_dir/install.log" 2>&1; then
    echo "test-services: mariadb-install-db failed" >&2
    cat "$_pavilo_mysql_dir/install.log" >&2
    stop_test_services
    return 1
  fi

  for attempt in 1 2 3; do
    port="$(_pavilo_free_port)" || break
    if _pavilo_try_start_mysqld "$mysqld" "$admin" "$port" "$os_user"; then
      break
    fi
    port=""
    _pavilo_stop_mysqld
  done
  if [ -z "$port" ]; then
    echo "test-services: the MariaDB test server did not start" >&2
    _pavilo_show_log
    stop_test_services
    return 1
  fi

  password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
  # The password goes through stdin, never the command line.
  if ! "$client" --no-defaults --socket="$_pavilo_mysql_dir/mysqld.sock" --user="$os_user" \
         >/dev/null 2>"$_pavilo_mysql_dir/setup.log" <<SQL
CREATE USER 'pavilo_test'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'pavilo_test'@'127.0.0.1';
FLUSH PRIVILEGES;
SQL
  then
    echo "test-services: creating the test user failed" >&2
    cat "$_pavilo_mysql_dir/setup.log" >&2
    stop_test_services
    return 1
  fi

  export PAVILO_TEST_MYSQL_HOST=127.0.0.1
  export PAVILO_TEST_MYSQL_PORT="$port"
  export PAVILO_TEST_MYSQL_USER=pavilo_test
  export PAVILO_TEST_MYSQL_PASSWORD="$password"
  echo "test-services: MariaDB test server on 127.0.0.1:$port"
}

# Stops a server this script started, by its process id: asks it to end, waits (bounded),
# then ends it.
_pavilo_stop_process() {
  local pid="$1" waited=0
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 300 ]; do   # 30 s
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

_pavilo_stop_mysqld() {
  _pavilo_stop_process "$_pavilo_mysql_pid"
  _pavilo_mysql_pid=""
}

# --- Firebird ------------------------------------------------------------------------------

# The engine's own folder (plugins, messages, character sets) as Debian installs it.
_pavilo_firebird_home() {
  local dir
  for dir in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
    if [ -d "$dir/plugins" ] && [ -f "$dir/firebird.msg" ]; then echo "$dir"; return 0; fi
  done
  return 1
}

# Runs a Firebird tool against the private root only (the tests' own embedded engine keeps
# the system's configuration).
_pavilo_firebird_env() {
  env FIREBIRD="$_pavilo_firebird_dir/root" FIREBIRD_LOCK="$_pavilo_firebird_dir/lock" \
    FIREBIRD_TMP="$_pavilo_firebird_dir/tmp" "$@"
}

_pavilo_show_firebird_log() {
  if [ -n "$_pavilo_firebird_dir" ] && [ -f "$_pavilo_firebird_dir/root/firebird.log" ]; then
    echo "--- Firebird test server log ---" >&2
    tail -n 40 "$_pavilo_firebird_dir/root/firebird.log" >&2
  fi
}

_pavilo_try_start_firebird() {
  local server="$1" port="$2"
  sed -i "s/^RemoteServicePort = .*/RemoteServicePort = $port/" \
    "$_pavilo_firebird_dir/root/firebird.conf"
  # -d keeps the server in the foreground, and env replaces itself with the server, so the
  # process id recorded is the server's own. (Through a shell function it would be that of a
  # subshell, and stopping it would leave the server running.)
  env FIREBIRD="$_pavilo_firebird_dir/root" FIREBIRD_LOCK="$_pavilo_firebird_dir/lock" \
    FIREBIRD_TMP="$_pavilo_firebird_dir/tmp" "$server" -d >"$_pavilo_firebird_dir/server.out" 2>&1 &
  _pavilo_firebird_pid=$!
  # at most 30 s
  _pavilo_wait_until_answering "$_pavilo_firebird_pid" 300 _pavilo_port_in_use "$port"
}

start_firebird_test_server() {
  local server home isql security_sql root port password attempt name
  server="$(_pavilo_find_program firebird)" || {
    echo "test-services: no Firebird server found; the Firebird server tests will be skipped" >&2
    return 0
  }
  home="$(_pavilo_firebird_home)" || { echo "test-services: no Firebird 3 files" >&2; return 1; }
  isql="$(_pavilo_find_program isql-fb isql)" || return 1
  security_sql=/usr/share/firebird/3.0/security.sql
  [ -f "$security_sql" ] || { echo "test-services: no $security_sql" >&2; return 1; }

  _pavilo_firebird_dir="$(mktemp -d /tmp/pavilo-firebird.XXXXXX)"
  root="$_pavilo_firebird_dir/root"
  mkdir -p "$root" "$_pavilo_firebird_dir/data" "$_pavilo_firebird_dir/lock" \
    "$_pavilo_firebird_dir/tmp"
  for name in plugins intl UDF lib firebird.msg plugins.conf; do
    [ -e "$home/$name" ] && ln -s "$(readlink -f "$home/$name")" "$root/$name"
  done
  : >"$root/databases.conf"
  cat >"$root/firebird.conf" <<CONF
RemoteServicePort = 0
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $root/security3.fdb
DatabaseAccess = Restrict $_pavilo_firebird_dir/data
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
CONF

  # The security database is made anew, with a password made up for this run; it goes to
  # isql through stdin, never the command line.
  password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)"
  if ! { echo "create database '$root/security3.fdb';" |
           _pavilo_firebird_env "$isql" -q -user SYSDBA &&
         _pavilo_firebird_env "$isql" -q -user SYSDBA -i "$security_sql" "$root/security3.fdb" &&
         printf "create user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" |
           _pavilo_firebird_env "$isql" -q -user SYSDBA "$root/security3.fdb"
       } >"$_pavilo_firebird_dir/setup.log" 2>&1; then
    echo "test-services: making the Firebird security database failed" >&2
    cat "$_pavilo_firebird_dir/setup.log" >&2
    stop_firebird_test_server
    return 1
  fi

  for attempt in 1 2 3; do
    port="$(_pavilo_free_port)" || break
    if _pavilo_try_start_firebird "$server" "$port"; then
      break
    fi
    port=""
    _pavilo_stop_firebird
  done
  if [ -z "$port" ]; then
    echo "test-services: the Firebird test server did not start" >&2
    _pavilo_show_firebird_log
    stop_firebird_test_server
    return 1
  fi

  export PAVILO_TEST_FIREBIRD_HOST=127.0.0.1
  export PAVILO_TEST_FIREBIRD_PORT="$port"
  export PAVILO_TEST_FIREBIRD_USER=SYSDBA
  export PAVILO_TEST_FIREBIRD_PASSWORD="$password"
  export PAVILO_TEST_FIREBIRD_DIR="$_pavilo_firebird_dir/data"
  echo "test-services: Firebird test server on 127.0.0.1:$port"
}

_pavilo_stop_firebird() {
  _pavilo_stop_process "$_pavilo_firebird_pid"
  _pavilo_firebird_pid=""
}

stop_firebird_test_server() {
  _pavilo_stop_firebird
  if [ -n "$_pavilo_firebird_dir" ] && [ -d "$_pavilo_firebird_dir" ]; then
    rm -rf "$_pavilo_firebird_dir"
  fi
  _pavilo_firebird_dir=""
  unset PAVILO_TEST_FIREBIRD_HOST PAVILO_TEST_FIREBIRD_PORT PAVILO_TEST_FIREBIRD_USER \
    PAVILO_TEST_FIREBIRD_PASSWORD PAVILO_TEST_FIREBIRD_DIR
}

# The processes still running that belong to this run's servers: named by the run's folders
# in their command line (MariaDB) or their environment (Firebird).
_pavilo_servers_left() {
  local folder
  for folder in "$@"; do
    [ -n "$folder" ] || continue
    grep -lzF -- "$folder" /proc/[0-9]*/cmdline 2>/dev/null
    grep -lzxF -- "FIREBIRD=$folder/root" /proc/[0-9]*/environ 2>/dev/null
  done | cut -d/ -f3 | sort -u
}

# Stops both servers and removes their folders; fails, naming them, when a process of either
# server is still running afterwards.
stop_test_services() {
  local folders left
  folders=("$_pavilo_firebird_dir" "$_pavilo_mysql_dir")
  stop_firebird_test_server
  _pavilo_stop_mysqld
  if [ -n "$_pavilo_mysql_dir" ] && [ -d "$_pavilo_mysql_dir" ]; then
    rm -rf "$_pavilo_mysql_dir"
  fi
  _pavilo_mysql_dir=""
  unset PAVILO_TEST_MYSQL_HOST PAVILO_TEST_MYSQL_PORT PAVILO_TEST_MYSQL_USER \
    PAVILO_TEST_MYSQL_PASSWORD
  left="$(_pavilo_servers_left "${folders[@]}")"
  if [ -n "$left" ]; then
    echo "test-services: test server processes still running after the stop: $(echo $left)" >&2
    return 1
  fi
}

start_test_services && start_firebird_test_server
