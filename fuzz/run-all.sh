#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for SECONDS each, all at once, then merges what
# each run found that adds coverage into its committed seed folder. Prints each target's
# coverage at the start and at the end of its run.
#   fuzz/run-all.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2
shift 2

seeds_of() {
    case $1 in
    fuzz_cut_* | fuzz_vb_project) echo "fuzz/engine_vb/corpus/$1" ;;
    fuzz_codepage_lines) echo fuzz/platform_system/corpus ;;
    fuzz_viewer_comline) echo fuzz/viewer_comline/corpus ;;
    fuzz_xls_read) echo fuzz/xls_read/corpus ;;
    fuzz_package_read) echo fuzz/package_read/corpus ;;
    fuzz_office_read | fuzz_ppt_read) echo "fuzz/office_read/corpus/$1" ;;
    *) echo "fuzz/${1#fuzz_}/corpus" ;;
    esac
}
# Seed folders a target reads besides its own, never written.
more_seeds_of() {
    case $1 in
    fuzz_cut_*) echo fuzz/engine_vb/corpus/cut_shared tests/data/engine_vb ;;
    fuzz_vb_project | fuzz_xref) echo tests/data/engine_vb ;;
    esac
}
dict_of() {
    case $1 in fuzz_cut_* | fuzz_vb_project | fuzz_xref) echo -dict=fuzz/engine_vb/vb.dict ;; esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in "$build"/bin/fuzz_*; do
        case $f in *_replay) continue ;; esac
        [ -x "$f" ] && targets+=("$(basename "$f")")
    done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
    mkdir -p "$work/$t"
    # The finds go to a scratch folder first; only what adds coverage is merged below.
    # shellcheck disable=SC2046
    nice -n 10 "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$t-" $(dict_of "$t") "$work/$t" "$(seeds_of "$t")" \
        $(more_seeds_of "$t") \
        >"$work/$t.log" 2>&1 &
done
wait || true

status=0
for t in "${targets[@]}"; do
    start=$(grep -m1 -o 'INITED cov: [0-9]* ft: [0-9]*' "$work/$t.log" || true)
    end=$(grep -o 'DONE *cov: [0-9]* ft: [0-9]*' "$work/$t.log" | tail -1 || true)
    echo "$t: ${start:-no start} -> ${end:-no end}"
    if ls "$work/$t"-* >/dev/null 2>&1; then
        echo "  finding: $(ls "$work/$t"-*)"
        tail -40 "$work/$t.log"
        status=1
        mkdir -p fuzz/findings && cp "$work/$t"-* fuzz/findings/
    fi
    "$build/bin/$t" -merge=1 "$(seeds_of "$t")" "$work/$t" >/dev/null 2>&1 || true
    # The merge knows only the target's own folder: what it took that another seed folder
    # already holds goes again.
    more=$(more_seeds_of "$t")
    if [ -n "$more" ]; then
        # shellcheck disable=SC2086
        kept=$(find $more -type f -exec md5sum {} + | cut -d' ' -f1 | sort -u)
        for f in "$(seeds_of "$t")"/*; do
            grep -qx "$(md5sum <"$f" | cut -d' ' -f1)" <<<"$kept" && rm -f "$f"
        done
    fi
done
exit $status
