# Sourced by the developer scripts: timed <step name> <command...> runs a step and says how
# long it took, as "<script>: <step name> took N s", keeping the step's exit status.
timed() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "$(basename "$0" .sh): $name took $((SECONDS - start)) s"
  return "$status"
}
