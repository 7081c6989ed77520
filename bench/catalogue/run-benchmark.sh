#!/usr/bin/env bash
# Song query on a 100,000-song catalogue, side by side with isql-fb running the same SELECT:
# (a) open to the first screen (50 rows), (b) every row. Each run is a fresh process, timed
# whole (load, attach, prepare, fetch), best of $RUNS. Usage: run-benchmark.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run-benchmark.sh BUILD_DIR}
runs=${RUNS:-5}
songs=${SONGS:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/bench.fdb
select="SELECT MUS.MUS_DISPOSITIVO, MUS.MUS_NOME, MUS.MUS_INTERPRETE, MUS.MUS_EXTENSAO, GEN_NOME FROM TB_MUSICAS MUS, TB_GENERO GEN WHERE MUS.GEN_CODIGO = GEN.GEN_CODIGO ORDER BY MUS_DISPOSITIVO"

isql-fb -q <<SQL
SET SQL DIALECT 1;
CREATE DATABASE '$db' DEFAULT CHARACTER SET WIN1252;
CREATE TABLE TB_GENERO (GEN_CODIGO INTEGER NOT NULL PRIMARY KEY, GEN_NOME VARCHAR(45));
CREATE TABLE TB_MUSICAS (MUS_DISPOSITIVO VARCHAR(8) NOT NULL, MUS_NOME VARCHAR(45),
    MUS_INTERPRETE VARCHAR(45), MUS_EXTENSAO CHAR(3), GEN_CODIGO INTEGER);
COMMIT;
INSERT INTO TB_GENERO VALUES (1, 'Samba'); INSERT INTO TB_GENERO VALUES (2, 'Forró');
INSERT INTO TB_GENERO VALUES (3, 'MPB'); INSERT INTO TB_GENERO VALUES (4, 'Bossa Nova');
INSERT INTO TB_GENERO VALUES (5, 'Sertanejo');
SET TERM ^;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < $songs) DO BEGIN
    INSERT INTO TB_MUSICAS VALUES (LPAD(MOD(:I * 7919, $songs), 8, '0'),
      'Canção número ' || :I || ' da coleção', 'Intérprete ' || MOD(:I, 997) || ' e Conjunto',
      'mp3', MOD(:I, 5) + 1);
    I = I + 1;
  END
END^
SET TERM ;^
COMMIT;
SQL

# Prints the best wall time in milliseconds and that run's peak RSS in KiB.
best_of() {
    local best_ms="" best_kib=""
    for _ in $(seq "$runs"); do
        local start end kib ms
        start=$(date +%s%N)
        kib=$( { /usr/bin/time -f '%M' "$@" > /dev/null; } 2>&1 | tail -1 )
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; best_kib=$kib; fi
    done
    echo "$best_ms $best_kib"
}

printf 'SET ROWCOUNT 50;\n%s;\n' "$select" > "$work/first.sql"
printf '%s;\n' "$select" > "$work/all.sql"

read -r kf_ms kf_kib < <(best_of "$build/bench/catalogue/bench-catalogue" "$db" first)
read -r if_ms if_kib < <(best_of isql-fb -q -ch UTF8 -i "$work/first.sql" "$db")
read -r ka_ms ka_kib < <(best_of "$build/bench/catalogue/bench-catalogue" "$db" all)
read -r ia_ms ia_kib < <(best_of isql-fb -q -ch UTF8 -i "$work/all.sql" "$db")

echo "catalogue: $songs songs, best of $runs runs, whole processes"
"$build/bench/catalogue/bench-catalogue" "$db" all
printf '(a) first screen: kadrumel %d ms, isql-fb %d ms, ratio %s\n' "$kf_ms" "$if_ms" \
    "$(awk -v a="$kf_ms" -v b="$if_ms" 'BEGIN{printf "%.2f", (b ? a / b : 0)}')"
printf '(b) every row:    kadrumel %d ms, isql-fb %d ms, ratio %s\n' "$ka_ms" "$ia_ms" \
    "$(awk -v a="$ka_ms" -v b="$ia_ms" 'BEGIN{printf "%.2f", (b ? a / b : 0)}')"
printf 'peak RSS: kadrumel first %d KiB, all %d KiB; isql-fb first %d KiB, all %d KiB\n' \
    "$kf_kib" "$ka_kib" "$if_kib" "$ia_kib"
