# Sourced by .ci/run and scripts/test. `phase NAME COMMAND...` runs COMMAND
# between two log lines, the second with its minutes, so a run that grows
# slower shows which phase grew, and a run cut off shows the phase it was in.
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "[phase] $name: started"
  "$@" || status=$?
  local minutes
  minutes=$(awk -v s=$((SECONDS - start)) 'BEGIN { printf "%.1f", s / 60 }')
  if [ "$status" -eq 0 ]; then
    echo "[phase] $name: $minutes min"
  else
    echo "[phase] $name: failed after $minutes min (exit $status)"
  fi
  return "$status"
}
