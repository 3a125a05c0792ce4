# Sourced by the VAVO bench scripts: the known optimum of a model from the answers.csv beside its
# folder or one level up.
answer() {  # folder, file name -> known optimum
  local a
  for a in "$1/answers.csv" "$1/../answers.csv"; do
    [ -f "$a" ] && awk -F, -v f="$(basename "$1")/$2" -v g="$2" '$1==f || $1==g {print $3; exit}' "$a"
  done | head -1
}

bench_models() {  # unpack folder, model folders... -> "name expected path" per model with a known optimum
  local tmp=$1 folder f base name expected model
  shift
  for folder; do
    for f in "$folder"/*.mps.gz "$folder"/*.mps; do
      [ -e "$f" ] || continue
      base=$(basename "$f"); name=${base%.gz}; name=${name%.mps}
      if [ -n "${PLIVEX_BENCH_MODELS:-}" ] && [[ " $PLIVEX_BENCH_MODELS " != *" $name "* ]]; then continue; fi
      expected=$(answer "$folder" "$base"); [ -z "$expected" ] && continue
      model=$f
      if [[ $f == *.gz ]]; then zcat "$f" > "$tmp/$name.mps"; model=$tmp/$name.mps; fi
      printf '%s %s %s\n' "$name" "$expected" "$model"
    done
  done
}
