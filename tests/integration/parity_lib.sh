# Shared by the parity scripts: run one tool command natively and under node, count agreements.
# The caller sets `native`, `wasm` and `node`; `check ARGS…` compares output and exit code.
fail=0
pass=0

check() {
  local a b
  a=$("$native" "$@" 2>&1; echo "exit=$?")
  b=$("$node" "$wasm" "$@" 2>&1; echo "exit=$?")
  if [ "$a" == "$b" ]; then
    pass=$((pass + 1))
  else
    fail=$((fail + 1))
    printf 'DIFFERS: %q ' "$@"; echo
    diff <(echo "$a") <(echo "$b") | head -n 10
  fi
}
