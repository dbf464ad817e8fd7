#!/usr/bin/env bash
# A private PulseAudio server for the audio tests, meant to be sourced:
#
#     source scripts/sound-server.sh
#     start_sound_server
#     ...
#     stop_sound_server
#
# It needs no sound card, no desktop session and no display, and runs as root as well. The server
# offers three null output devices, described "Quenmoor_Test_A" to "Quenmoor_Test_C", and for each
# of them an input, described "Quenmoor_Monitor_A" to "Quenmoor_Monitor_C", that hears what reached
# that output, so that a test can check where a sound went. Client and server meet through a
# private runtime folder exported in XDG_RUNTIME_DIR, PULSE_RUNTIME_PATH and PULSE_SERVER.
#
# When the server cannot start, start_sound_server says so and returns 0 so that the audio tests
# skip themselves; with CI set in the environment it returns 1 instead, since there it must start.

QUENMOOR_SOUND_SERVER_PID=""
QUENMOOR_SOUND_SERVER_DIR=""
QUENMOOR_SOUND_SERVER_OLD_XDG=""

start_sound_server() {
    if [ -n "$QUENMOOR_SOUND_SERVER_PID" ]; then
        echo "sound-server: already running (pid $QUENMOOR_SOUND_SERVER_PID)"
        return 0
    fi
    if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
        _sound_server_failed "pulseaudio or pactl is not installed"
        return $?
    fi

    local dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/quenmoor-sound.XXXXXX") || {
        _sound_server_failed "cannot create a runtime folder"
        return $?
    }
    chmod 700 "$dir"
    mkdir -p "$dir/pulse" "$dir/state"
    QUENMOOR_SOUND_SERVER_DIR=$dir
    QUENMOOR_SOUND_SERVER_OLD_XDG=${XDG_RUNTIME_DIR:-}

    export XDG_RUNTIME_DIR="$dir"
    export PULSE_RUNTIME_PATH="$dir/pulse"
    export PULSE_STATE_PATH="$dir/state"
    export PULSE_SERVER="unix:$dir/pulse/native"
    # Clients must never start a server of their own, nor reach the desktop's one.
    printf 'autospawn = no\n' >"$dir/client.conf"
    export PULSE_CLIENTCONFIG="$dir/client.conf"

    local modules=(
        -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/pulse/native"
    )
    local x
    for x in A B C; do
        modules+=(
            -L "module-null-sink sink_name=quenmoor_sink_$x sink_properties=device.description=Quenmoor_Test_$x"
            -L "module-remap-source master=quenmoor_sink_$x.monitor source_name=quenmoor_monitor_$x source_properties=device.description=Quenmoor_Monitor_$x"
        )
    done

    # -n skips the system's default.pa, so only the devices above exist.
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit=yes \
        --disallow-module-loading=no --log-target=stderr "${modules[@]}" \
        >"$dir/server.log" 2>&1 &
    QUENMOOR_SOUND_SERVER_PID=$!

    # Bounded wait: up to 10 s for the server to answer.
    local tries=0
    until pactl info >/dev/null 2>&1; do
        local why=""
        if ! kill -0 "$QUENMOOR_SOUND_SERVER_PID" 2>/dev/null; then
            why="the private PulseAudio server exited at start"
        elif [ "$tries" -ge 100 ]; then
            why="the private PulseAudio server did not answer within 10 s"
        fi
        if [ -n "$why" ]; then
            echo "sound-server: the server log follows" >&2
            sed 's/^/    /' "$dir/server.log" >&2 || true
            stop_sound_server >/dev/null
            _sound_server_failed "$why"
            return $?
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
    pactl set-default-sink quenmoor_sink_A >/dev/null 2>&1 || true

    export QUENMOOR_SOUND_SERVER=1
    echo "sound-server: private PulseAudio started (pid $QUENMOOR_SOUND_SERVER_PID, $PULSE_SERVER)"
    echo "sound-server: outputs Quenmoor_Test_A, Quenmoor_Test_B, Quenmoor_Test_C (default A);" \
        "inputs Quenmoor_Monitor_A to _C hear them"
    return 0
}

stop_sound_server() {
    if [ -n "$QUENMOOR_SOUND_SERVER_PID" ]; then
        kill "$QUENMOOR_SOUND_SERVER_PID" 2>/dev/null || true
        wait "$QUENMOOR_SOUND_SERVER_PID" 2>/dev/null || true
        echo "sound-server: stopped (pid $QUENMOOR_SOUND_SERVER_PID)"
        QUENMOOR_SOUND_SERVER_PID=""
    fi
    if [ -n "$QUENMOOR_SOUND_SERVER_DIR" ]; then
        rm -rf "$QUENMOOR_SOUND_SERVER_DIR"
        QUENMOOR_SOUND_SERVER_DIR=""
        if [ -n "$QUENMOOR_SOUND_SERVER_OLD_XDG" ]; then
            export XDG_RUNTIME_DIR="$QUENMOOR_SOUND_SERVER_OLD_XDG"
        else
            unset XDG_RUNTIME_DIR
        fi
    fi
    unset QUENMOOR_SOUND_SERVER PULSE_SERVER PULSE_RUNTIME_PATH PULSE_STATE_PATH PULSE_CLIENTCONFIG
    return 0
}

_sound_server_failed() {
    if [ -n "${CI:-}" ]; then
        echo "sound-server: ERROR: $1" >&2
        return 1
    fi
    echo "sound-server: WARNING: $1; the audio tests will be skipped" >&2
    return 0
}
