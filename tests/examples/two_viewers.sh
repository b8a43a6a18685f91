# What the scripts that work two viewers on one PostgreSQL table share: the server, its table of accounts with a log of
# every row that a committed statement wrote, and the steps that open the viewers, wait for them and picture them.
# Sourced after drive.sh is, not run. $connect is the connection of a viewer that names none.
start_postgres
guard_run
port=${RV_TEST_POSTGRES#*Port=} && port=${port%%;*}
postgres=(psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U recordview -d postgres)
"${postgres[@]}" <<'SQL'
create table accounts (id integer primary key, name varchar(30), balance integer);
insert into accounts values (1, 'Ann', 10), (2, 'Bob', 20), (3, 'Cy', 30), (4, 'Dee', 40);
create table writes (seq serial, op text, id integer);
create function logged() returns trigger language plpgsql as $$
    begin
        insert into writes(op, id) values (tg_op, case tg_op when 'DELETE' then old.id else new.id end);
        return null;
    end $$;
create trigger logged after insert or update or delete on accounts for each row execute function logged();
SQL
connect=$RV_TEST_POSTGRES

# write_accounts ID_ATTRIBUTES NAME...: writes NAME.rvd into $scratch for each NAME, a grid of the accounts whose id
# field takes ID_ATTRIBUTES as well, such as " tabsequence=5".
write_accounts() {
    local name
    for name in "${@:2}"; do
        cat >"$scratch/$name.rvd" <<DEFINITION
release 6;
recordview(units=1 color=16777215 processing=1)
header(height=22) detail(height=20)
table(column=(type=long name=id dbname="accounts.id" key=yes update=yes)
      column=(type=char(30) name=name dbname="accounts.name" update=yes)
      column=(type=long name=balance dbname="accounts.balance" update=yes)
      retrieve="select id, name, balance from accounts order by id" update="accounts" updatewhere=1)
text(band=header text="Name" x="46" y="3" width="200" height="16")
column(band=detail id=1 x="2" y="2" width="40" height="16"$1)
column(band=detail id=2 x="46" y="2" width="200" height="16" tabsequence=10)
column(band=detail id=3 x="250" y="2" width="80" height="16" tabsequence=20)
DEFINITION
    done
}

# open NAME TOP [CONNECTION]: opens the viewer on NAME.rvd at TOP pixels from the top of the display, connected to
# $connect or to CONNECTION, and waits for its rows.
open() {
    start_viewer "$1.rvd" --size 620x320 --connect "${3:-$connect}" "Z:${scratch//\//\\}\\$1.rvd"
    viewers+=("$viewer")
    move_window "$1.rvd" 0 "$2"
    wait_for_status "$1.rvd" 'Retrieved 4 rows' >/dev/null
}
# said NAME REGEX: waits until the status line of the viewer NAME matches REGEX, and prints it.
said() { wait_for_status "$1.rvd" "$2"; }
# at NAME TEXT: waits until the field that has the focus in the viewer NAME shows TEXT.
at() { wait_for_active "$1.rvd" "$2" >/dev/null; }

# The pictures hold the two viewers and any message box over them.
picture_area=840x720

viewers=()
result=0
# check WHAT TEXT PART...: TEXT must hold each PART.
check() {
    local part
    for part in "${@:3}"; do
        [[ $2 == *"$part"* ]] || { echo "$1 does not say \"$part\"" >&2 && result=1; }
    done
}
