# Sourced by the VAVO bench scripts: the known optimum of a model from the answers.csv beside its
# folder or one level up.
answer() {  # folder, file name -> known optimum
  local a
  for a in "$1/answers.csv" "$1/../answers.csv"; do
    [ -f "$a" ] && awk -F, -v f="$(basename "$1")/$2" -v g="$2" '$1==f || $1==g {print $3; exit}' "$a"
  done | head -1
}
