#!/bin/bash
# What Orca really says of the page in Debian's Chromium or Firefox ESR (on our Xvfb, with
# its accessibility on, under Czech language settings), read from Orca's
# debug log: Tab through every control and hear each one's name and role,
# the cross-section and the speed in words, then a tenfold run of the
# thinnest lower rod, its readings during it and the final ones at its end.
# Only the keyboard is used. tests/web/run runs it in both browsers.
#   tests/web/orca.sh PAGE-DIR [chromium|firefox]   (PAGE-DIR: the folder of
#                                                    vedeni-tepla.html, .js, .wasm)
page_dir=$(realpath -m "${1:?usage: $0 PAGE-DIR [chromium|firefox]}")
browser=${2:-chromium}
source "$(dirname "$0")/../e2e/lib.sh" -
[ -e "$page_dir/vedeni-tepla.html" ] || { log "FATAL: no page at $page_dir/vedeni-tepla.html"; exit 2; }
command -v orca >/dev/null || { log "FATAL: orca is not installed (scripts/setup test)"; exit 2; }

start_x
source "$E2E_DIR/orca-lib.sh"
start_orca

# The page from a server of our own: a .wasm does not load from file://.
node --input-type=module -e "
import { serve, pageFiles } from '$E2E_DIR/../web/serve.mjs';
const { url } = await serve(pageFiles(process.argv[1]));
console.log(url('vedeni-tepla.html'));
" "$page_dir" >"$E2E_TMP/url" 2>"$E2E_TMP/server.log" &
EXTRA_PIDS+=($!)
wait_until 10 grep -qs http "$E2E_TMP/url" || { log "FATAL: the page's server did not start"; cat "$E2E_TMP/server.log"; exit 2; }

# As a pupil's browser opens it: a window of its own, Czech preferred.
url=$(head -n1 "$E2E_TMP/url")
case $browser in
    chromium)
        # A profile that offers nothing of its own: no translation (it would
        # change only the hidden names, never the drawn texts), no
        # default-browser question.
        mkdir -p "$E2E_TMP/chromium/Default"
        cat >"$E2E_TMP/chromium/Default/Preferences" <<EOF
{"translate": {"enabled": false}, "intl": {"accept_languages": "cs-CZ,cs"},
 "browser": {"check_default_browser": false, "has_seen_welcome_page": true}}
EOF
        # --test-type: no warning bar for --no-sandbox, which root needs.
        chromium --no-sandbox --test-type --no-default-browser-check --force-renderer-accessibility --no-first-run --disable-gpu --mute-audio \
            --disable-background-networking --disable-component-update --disable-sync --disable-features=Translate \
            --lang=cs --accept-lang=cs-CZ,cs --user-data-dir="$E2E_TMP/chromium" --window-size=1024,700 \
            --app="$url" >"$E2E_TMP/browser.log" 2>&1 &
        ;;
    firefox)
        mkdir -p "$E2E_TMP/firefox"
        cat >"$E2E_TMP/firefox/user.js" <<EOF
user_pref("intl.accept_languages", "cs-CZ, cs");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("media.volume_scale", "0.0");
user_pref("browser.translations.enable", false);
user_pref("browser.translations.automaticallyPopup", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
EOF
        GNOME_ACCESSIBILITY=1 firefox-esr --no-remote --profile "$E2E_TMP/firefox" --kiosk "$url" >"$E2E_TMP/browser.log" 2>&1 &
        ;;
    *) log "FATAL: no browser $browser"; exit 2 ;;
esac
EXTRA_PIDS+=($!)

hear 0 60 "Finished loading Vedení tepla" "the page's name as it loads"
# The program lays out its controls once its module is compiled.
sleep 2

# Say All (the keypad's plus) reads the page as a pupil first meets it:
# the readings by their names, and nothing that is only text "clickable".
n=$(lines)
key KP_Add
hear "$n" 20 "Čas ohřevu dolní tyče" "the page read through, to the last reading"
hear "$n" 20 "Rychlost animace" "the page read through, to the speed slider's caption"
if said_since "$n" | grep -q "clickable"; then
    fail "Orca calls texts clickable: $(said_since "$n" | grep -B1 clickable | head -n4 | tr '\n' '|')"
else
    pass "no text is called clickable"
fi
key Escape

expect_tab "Start push button" "Start, the first control"
expect_tab "Reset push button" "Reset (Pauza is disabled)"
slider=$(lines)
expect_tab "Průřez dolní tyče.*slider.*10,00 cm²" "the lower rod's slider with its cross-section"
expect_key Left "9,90 cm²" "the new cross-section after Left"
expect_key Home "1,00 cm²" "the thinnest cross-section after Home"
expect_no_bare_number "$slider"
expect_tab "Rychlost animace.*slider.*normální" "the speed slider, normal"
expect_key End "desetinásobná" "tenfold speed after End"
expect_tab "Spustit komentář push button" "the commentary button"
expect_tab "Zastavit komentář push button" "the stop button"
expect_tab "Zavřít push button" "the close glyph"

# Back to Start and a run.
n=$(lines)
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
hear "$n" 20 "Start push button" "Start again"
n=$(lines)
t0=$SECONDS
key space
hear "$n" 20 "Teplota horní tyče [0-9]+ °C" "the upper rod's temperature during the run"
expect_run_announced "$n" "$t0" ","

# What Orca read is the page: nothing of the browser's own (a translation
# offer, a first-run or default-browser question, a warning bar) came
# between.
prompts="translat|default browser|welcome|infobar|command-line flag"
if said_since 0 | grep -qiE "$prompts"; then
    fail "Orca read the browser's own prompt: $(said_since 0 | grep -iE "$prompts" | head -n2 | tr '\n' '|')"
else
    pass "no prompt of the browser's own was read"
fi

finish
