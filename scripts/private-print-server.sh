#!/usr/bin/env bash
# Starts a print server of one's own in the foreground: the scheduler with its root in
# FOLDER, listening on 127.0.0.1:PORT only, no browsing and no web interface. A queue made
# with the device capture:PATH appends what it prints to PATH, once per copy (a file: device
# of a queue without filters gets nothing). Ctrl-C stops it; FOLDER stays.
#   scripts/private-print-server.sh PORT FOLDER
set -euo pipefail
port=${1:?usage: private-print-server.sh PORT FOLDER}
folder=$(realpath -m "${2:?usage: private-print-server.sh PORT FOLDER}")
mkdir -p "$folder"/{root,spool,cache,state,log,out}
chmod 755 "$folder"
chmod 777 "$folder/out"
user=""
if [ "$(id -u)" -eq 0 ]; then
  # The scheduler runs its queues as lp, never as root.
  chown lp:lp "$folder"/{spool,cache,state,log}
  user=$'User lp\nGroup lp\n'
fi
# The scheduler's programs, with the capture device beside its backends, and a plain copy
# for the filter a job of several documents passes through when the filters package is not
# there.
mkdir -p "$folder"/bin/{backend,filter}
for sub in daemon notifier; do ln -sfn "/usr/lib/cups/$sub" "$folder/bin/$sub"; done
for sub in backend filter; do
  for program in /usr/lib/cups/"$sub"/*; do
    [ -e "$program" ] && ln -sf "$program" "$folder/bin/$sub/"
  done
done
here="$(cd "$(dirname "$0")" && pwd)/print-server"
cp "$here/capture" "$folder/bin/backend/capture"
[ -e "$folder/bin/filter/gziptoany" ] || cp "$here/gziptoany" "$folder/bin/filter/gziptoany"
chmod 755 "$folder/bin" "$folder"/bin/{backend,filter} "$folder/bin/backend/capture"
[ -L "$folder/bin/filter/gziptoany" ] || chmod 755 "$folder/bin/filter/gziptoany"
cat > "$folder/root/cups-files.conf" <<CONF
${user}FileDevice Yes
ServerBin $folder/bin
ServerRoot $folder/root
RequestRoot $folder/spool
CacheDir $folder/cache
StateDir $folder/state
TempDir $folder/spool
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
CONF
cat > "$folder/root/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
echo "print server on 127.0.0.1:$port (CUPS_SERVER=127.0.0.1:$port); queues may print to $folder/out"
exec /usr/sbin/cupsd -f -c "$folder/root/cupsd.conf" -s "$folder/root/cups-files.conf"
