// The page around the show: unpacks the WebAssembly build (createQuillmoss,
// from Emscripten) and the song the page carries, shows the start screen, starts the show and its sound
// on the first gesture (a click, a tap or a key), fits the picture to the
// window, forwards the quit keys (and a finger held on the picture, for a
// phone), and reports what it is doing in document.body.dataset.state:
// "start", "playing" or "ended".
//
// The sound: an AudioContext at the show's mixing rate (22100 Hz) made in
// the gesture's handler, and the song's output (output_worklet.js), which
// asks for blocks of the mixer's output as it plays them: in an AudioWorklet,
// or behind a ScriptProcessorNode where the page has none (a page from a
// plain-http host). The page keeps telling it at which audio time the
// clock's zero is heard, and it plays the song in step with that, from the
// first note to the last, skipping or waiting where the two part. A gesture
// the browser does not count as one (Shift, say) leaves the sound waiting:
// the page says so, and any later gesture starts it.
//
// On a phone: a tap starts the show (a pinch or a drag does not), a double
// tap goes fullscreen, a finger held still on the picture for a second ends
// it; the page never zooms; the screen is kept on while the show plays (a
// screen wake lock); a system that takes the sound away (a call, another
// app) gets it back by itself where the browser lets the page, or on the
// next tap, with a note meanwhile; and the show ends when its song would
// have, heard or not. The words on the page are those of the device in hand:
// taps on a touch screen, keys and clicks elsewhere.
//
// For scripts and tests, window.quillmoss offers syncMs() (the song's
// position as heard minus the show's clock, in ms), analyser (an
// AnalyserNode on the page's sound output), audio (the AudioContext),
// frames (how many have been drawn), frameMs (the show time of the last
// one), clockZero (the show clock's zero in performance.now() time),
// latencyMs (how far the audio being made runs ahead of the audio being
// heard, as far as the browser tells), songHeard() (the output's last
// report: the song's second heard at an audio time) and screenKeptOn()
// (whether the page holds a screen wake lock).
// Scripts should not ask Firefox's AudioContext for its outputLatency or
// an output timestamp: that can hang the page for good (see ASK_OUTPUT).
(function () {
    'use strict';
    const WIDTH = 160, HEIGHT = 128;
    const MAX_NEED_FRAMES = 65536;        // the most the output asks for at once
    const SCRIPT_PROCESSOR_FRAMES = 1024; // without an AudioWorklet
    const ZERO_READ_MS = 10;
    const ZERO_WINDOW_MS = 4000;
    const ZERO_FIRST_MS = 250;
    const MAX_DRIFT = 0.0002;  // 20 % either way: more is no clock
    const ZERO_EVERY_MS = 100;
    const HELD_MS = 100;       // a timer of ZERO_READ_MS this late: the page's thread was held
    const QUEUE_SECONDS = 0.5;  // mixed ahead of the output: how long the page's thread may stall unheard
    const SOUND_WAIT_MS = 3000;
    const RESUME_WAIT_MS = 2500; // a context the page resumed that still does not run (Firefox's takes 2 s at times)
    const HOLD_TO_END_MS = 1000;
    const HOLD_SLOP_PX = 10;     // a finger that moves further is not holding still
    // Whether the browser may be asked about its sound output (an output
    // timestamp, outputLatency). Firefox answers the first such question by
    // asking its sound server while it holds its audio graph's lock; should
    // the server be handing the graph a block to fill at that moment, the
    // page's thread, the graph and the server each wait for another, and
    // the page never answers again (one start in six on an output of 1 s
    // latency). Asking only between two blocks did not avoid it.
    const ASK_OUTPUT = !/\bFirefox\//.test(navigator.userAgent);

    // The device in hand: a touch screen (its main pointer a finger) or a
    // keyboard and a mouse.
    const touchScreen = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    const WORDS = touchScreen ? {
        start: 'tap to start',
        again: 'tap to start it',
        resume: 'tap to resume it',
        hints: 'Hold a finger still on the picture for a second to end the show; a double tap: fullscreen.',
    } : {
        start: 'click or press a key to start',
        again: 'click or press a key to start it',
        resume: 'click or press a key to resume it',
        hints: '"m" or "," ends the show; "f" or a double click: fullscreen.',
    };

    const body = document.body;
    const canvas = document.getElementById('screen');
    const context2d = canvas.getContext('2d');
    // Each frame goes to a 160 x 128 canvas of its own, then onto the page's
    // canvas at the whole-number scale, without smoothing.
    const picture = document.createElement('canvas');
    picture.width = WIDTH;
    picture.height = HEIGHT;
    const pictureContext = picture.getContext('2d');
    const image = pictureContext.createImageData(WIDTH, HEIGHT);
    const overlay = document.getElementById('overlay');
    const noteLine = document.getElementById('note');

    const page = {
        note(text) {
            noteLine.textContent = text;
            noteLine.hidden = false;
        },
        clock(ms) {
            window.quillmoss.frameMs = ms;
            window.quillmoss.frames++;
        },
        showFrame(rgba) {
            image.data.set(rgba);
            pictureContext.putImageData(image, 0, 0);
            drawPicture();
        },
        ended() {
            stopSound();
            letScreenSleep();
            if (body.dataset.state === 'playing') {
                canvas.hidden = true;
                showOverlay('The end', 'Reload the page to watch it again.');
            }
            body.dataset.state = 'ended';
        },
    };
    window.quillmoss = {syncMs: () => null, analyser: null, audio: null, frames: 0, frameMs: null, clockZero: null,
                        latencyMs: null, screenKeptOn: () => wakeLock !== null && !wakeLock.released};

    function drawPicture() {
        context2d.imageSmoothingEnabled = false;
        context2d.drawImage(picture, 0, 0, canvas.width, canvas.height);
    }

    // The start screen (with the ways to end the show and the
    // photosensitivity warning), or a screen that only says `line`.
    function showOverlay(title, line, start) {
        overlay.querySelector('h2').textContent = title;
        overlay.querySelector('p').textContent = line;
        overlay.querySelector('small').textContent = WORDS.hints;
        overlay.querySelector('small').hidden = !start;
        document.getElementById('warning').hidden = !start;
        overlay.hidden = false;
    }

    // The screen kept on while the show plays: a phone would dim and lock in
    // the 2 min 41 s without a touch. A lock is let go by the browser when
    // the page is hidden; it is taken again when the page comes back.
    let wakeLock = null;
    function keepScreenOn() {
        if (!navigator.wakeLock || body.dataset.state !== 'playing' || document.visibilityState !== 'visible') return;
        if (wakeLock && !wakeLock.released) return;
        navigator.wakeLock.request('screen').then((lock) => {
            if (body.dataset.state === 'playing') wakeLock = lock;
            else lock.release().catch(() => {});
        }, () => {});
    }
    function letScreenSleep() {
        if (wakeLock) wakeLock.release().catch(() => {});
        wakeLock = null;
    }
    document.addEventListener('visibilitychange', keepScreenOn);

    // The largest whole-number scale K whose picture fits the window, counted
    // in device pixels. The canvas holds 160K x 128K pixels, each picture
    // pixel a K x K block drawn by the page, and is placed and sized on whole
    // device pixels, so that the browser shows it one canvas pixel to one
    // device pixel at any device pixel ratio (a 160 x 128 canvas stretched to
    // 373.33 CSS px at ratio 3 can come out in 6-, 7- and 8-pixel blocks).
    // Where the browser tells the canvas's size in device pixels
    // (ResizeObserver's device-pixel-content-box), a size it rounded
    // otherwise is nudged back.
    let target = null;  // {width, height}: the device pixels wanted; {setWidth, setHeight}: asked for
    function place(width, height) {
        const ratio = window.devicePixelRatio || 1;
        canvas.style.left = Math.floor((Math.floor(window.innerWidth * ratio) - target.width) / 2) / ratio + 'px';
        canvas.style.top = Math.floor((Math.floor(window.innerHeight * ratio) - target.height) / 2) / ratio + 'px';
        canvas.style.width = width / ratio + 'px';
        canvas.style.height = height / ratio + 'px';
        target.setWidth = width;
        target.setHeight = height;
    }
    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const scale = Math.max(1, Math.floor(Math.min(Math.floor(window.innerWidth * ratio) / WIDTH,
                                                      Math.floor(window.innerHeight * ratio) / HEIGHT)));
        target = {width: WIDTH * scale, height: HEIGHT * scale, nudged: 0};
        place(target.width, target.height);
        canvas.dataset.scale = scale;
        canvas.classList.remove('unfitted');
        if (canvas.width !== target.width || canvas.height !== target.height) {
            canvas.width = target.width;
            canvas.height = target.height;
            drawPicture();
        }
    }
    if (window.ResizeObserver) {
        // A size off by a pixel or two is the browser's rounding of the CSS
        // size; more is a size from before the last fit, left alone.
        const observer = new ResizeObserver((entries) => {
            const box = entries[0].devicePixelContentBoxSize && entries[0].devicePixelContentBoxSize[0];
            if (!box || !target || target.nudged >= 4) return;
            const dx = target.width - box.inlineSize, dy = target.height - box.blockSize;
            if ((dx === 0 && dy === 0) || Math.abs(dx) > 2 || Math.abs(dy) > 2) return;
            target.nudged++;
            place(target.setWidth + dx / 2, target.setHeight + dy / 2);
        });
        try {
            observer.observe(canvas, {box: 'device-pixel-content-box'});
        } catch (error) {
            // Not offered here: the placement on whole device pixels stands alone.
        }
    }
    window.addEventListener('resize', fit);
    fit();

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        } else if (document.documentElement.requestFullscreen) {
            document.documentElement.requestFullscreen().catch(() => {});
        }
    }

    // ---------------------------------------------------------------- sound

    // How fast the zero readings [moment, zero] move, in seconds per ms: the
    // slope between the latest (the least late) reading of the older half and
    // that of the newer half, within MAX_DRIFT; null until those two lie a
    // second apart.
    function clockDrift(readings) {
        const half = readings.length >> 1;
        if (half < 2) return null;
        const latest = (part) => part.reduce((best, r) => (r[1] > best[1] ? r : best));
        const [t1, z1] = latest(readings.slice(0, half)), [t2, z2] = latest(readings.slice(half));
        if (t2 - t1 < 1000) return null;
        return Math.max(-MAX_DRIFT, Math.min(MAX_DRIFT, (z2 - z1) / (t2 - t1)));
    }

    let sound = null;

    function stopSound() {
        if (sound) {
            sound.stop();
            sound = null;
        }
    }

    // Says why there is no sound, or that it waits for a gesture; and takes
    // that back once the sound plays.
    function soundNote(text) {
        if (text) page.note(text);
        else if (noteLine.dataset.sound) noteLine.hidden = true;
        noteLine.dataset.sound = text ? 'yes' : '';
    }

    // The song's output, made in the gesture's handler: an AudioContext at
    // the show's mixing rate and the song's output (output_worklet.js) in an
    // AudioWorklet, or behind a ScriptProcessorNode where the page has no
    // AudioWorklet. Returns null (with a note) where the browser offers no
    // way to play sound.
    function startSound(show, clockZero) {
        const rate = show._music_web_rate();
        let audio;
        try {
            audio = new AudioContext({sampleRate: rate});
        } catch (error) {
            soundNote('No music: the browser cannot play sound here (' + error.message + ').');
            return null;
        }
        const source = document.getElementById('output-worklet').textContent;
        const buffer = show._malloc(MAX_NEED_FRAMES * 4);
        const state = {context: audio, position: null, time: 0, zero: null, over: false, send: null};
        state.stop = () => {
            clearInterval(state.timer);
            state.send = null;
            audio.close().catch(() => {});
        };
        // On any later gesture: a browser that did not let the first one
        // start the sound may let this one.
        state.unlock = () => {
            if (audio.state !== 'running' && audio.state !== 'closed') audio.resume().catch(() => {});
        };
        window.quillmoss.audio = audio;

        // The system may suspend the context once it runs (a call, another
        // app taking the sound; 'interrupted' in Safari). The page asks for
        // it back at once, and again when it is shown or focused; where the
        // browser wants a gesture for that, a note says so and the next one
        // resumes it. Once it runs again, what the audio clock said before
        // is forgotten: its time stood still while the show's went on.
        let ran = false, resumeCheck = null;
        state.tryResume = () => {
            if (sound !== state || !ran || audio.state === 'running' || audio.state === 'closed') return;
            audio.resume().catch(() => {});
            clearTimeout(resumeCheck);
            resumeCheck = setTimeout(() => {
                if (sound === state && audio.state !== 'running' && audio.state !== 'closed') {
                    soundNote('The sound was paused by the system: ' + WORDS.resume + '.');
                }
            }, RESUME_WAIT_MS);
        };
        audio.addEventListener('statechange', () => {
            if (sound !== state) return;
            if (audio.state === 'running') {
                if (ran) {
                    fresh.length = 0;
                    steps.length = 0;
                    drift = null;
                    lastAudioTime = lastCurrent = -1;
                    soundNote('');
                }
                ran = true;
            } else {
                state.tryResume();
            }
        });

        // How far the song as heard is from the show's clock: the output's
        // last report (the song's frame at an audio time) against the frame
        // due then, by the zero the output plays to.
        window.quillmoss.syncMs = () => {
            if (state.position === null || state.zero === null || sound !== state) return null;
            return (state.position / rate - (state.time - state.zero)) * 1000;
        };
        // What the output last reported, raw: the song's second heard at an
        // audio time (for a test that times it by a clock of its own).
        window.quillmoss.songHeard = () => (state.position === null || sound !== state ? null
            : {song: state.position / rate, time: state.time});

        // Mixes `frames` frames as one block; null once the song is over.
        function mixBlock(frames) {
            if (state.over) return null;
            const going = show._music_web_mix(buffer, frames);
            const samples = new Int16Array(show.HEAP16.buffer, buffer, frames * 2);
            const block = new Float32Array(frames * 2);
            for (let i = 0; i < block.length; i++) block[i] = samples[i] / 32768;
            state.over = !going;
            return block;
        }

        function heard(message) {
            if (sound !== state) return;
            if (message.heardToEnd) {
                show._music_web_heard_to_end();
            } else if (message.need) {
                const block = mixBlock(Math.min(message.need, MAX_NEED_FRAMES));
                if (block) state.send({block, last: state.over}, [block.buffer]);
                else state.send({last: true});
            } else if (message.position !== undefined) {
                if (state.position === null) soundNote('');
                state.position = message.position;
                state.time = message.time;
            }
        }

        // The audio time at which the clock's zero is heard, from the output
        // timestamp (which pairs the audio time of the frame being heard with
        // the moment it is heard, in performance.now() time), read every
        // ZERO_READ_MS from a timer: never from inside the output's message
        // handler, and only once the context runs and its clock has moved on
        // (asked earlier, Firefox answers 0, and can hang). A timestamp's
        // audio time moves in steps (in Firefox of a tenth of a second, half
        // a second with a large output latency; in any browser when its audio
        // thread runs late on a busy machine) while its moment moves smoothly:
        // a reading is true just after a step and too early by the time since.
        // So only readings just after a step are kept, those of the last
        // ZERO_WINDOW_MS, and the zero is the latest any of them gives, each
        // carried forward by the drift of the two clocks (the slope between
        // the latest readings of the older and the newer half, or the last
        // drift told when the readings cannot tell it now); until a drift has
        // been told, only the readings of the last ZERO_FIRST_MS count. It is
        // sent to the output every ZERO_EVERY_MS, since the two clocks part
        // over time.
        // The first reading after the page's thread was held (the timer ran
        // more than HELD_MS late) is not kept: Firefox's audio time on the
        // page's thread is then still the one from before, and would put the
        // zero as far back as the page was held.
        // The timestamp is asked for only when the context's time has moved
        // since the last look: its time moves in steps, between which a
        // timestamp tells nothing new.
        // Firefox is never asked (ASK_OUTPUT): its first answer about the
        // output can hang the page for good. There the reading is the
        // context's time at the moment of the look, as if heard then, which
        // is all Firefox's timestamps tell anyway (it moves a timestamp's
        // frame and its moment back by the same output latency, which so
        // cancels out): the song is in step with the sound the page makes,
        // and heard as much later as the output's latency (a few tens of ms
        // on a desktop's output).
        const fresh = [];  // [performance.now(), zero] just after the audio time moved
        const steps = [];  // [performance.now(), how far the audio time moved since the last look]
        let lastAudioTime = -1, lastSent = -Infinity, lastRead = performance.now(), drift = null;
        let lastCurrent = -1, latency = 0;
        function readZero() {
            if (sound !== state || !state.send) return;
            const now = performance.now();
            const held = now - lastRead > HELD_MS;
            lastRead = now;
            const current = audio.currentTime;
            if (audio.state !== 'running' || current < 0.2) return;
            if (current !== lastCurrent) {
                if (lastCurrent >= 0 && !held) steps.push([now, current - lastCurrent]);
                lastCurrent = current;
                let audioTime = current, heardAt = now;
                if (ASK_OUTPUT) {
                    const stamp = audio.getOutputTimestamp();
                    if (!(stamp.contextTime > 0 && stamp.performanceTime > 0)) return;
                    audioTime = stamp.contextTime;
                    heardAt = stamp.performanceTime;
                }
                // How far the audio being made runs ahead of the audio heard:
                // the output's latency where the browser tells it, and at
                // least the largest step of the audio time of late (an output
                // that takes the sound in large bursts needs as much again
                // queued, and some).
                while (steps.length && steps[0][0] < now - ZERO_WINDOW_MS) steps.shift();
                latency = Math.max(0, current - audioTime, ...steps.map(([, step]) => step));
                if (audioTime !== lastAudioTime) {
                    lastAudioTime = audioTime;
                    if (!held) fresh.push([now, audioTime + (clockZero - heardAt) / 1000]);
                }
            }
            while (fresh.length && fresh[0][0] < now - ZERO_WINDOW_MS) fresh.shift();
            if (now - lastSent < ZERO_EVERY_MS || !fresh.length) return;
            lastSent = now;
            drift = clockDrift(fresh) ?? drift;
            const counted = drift === null ? fresh.filter(([t]) => t >= now - ZERO_FIRST_MS) : fresh;
            state.zero = Math.max(...(counted.length ? counted : fresh.slice(-1)).map(([t, zero]) => zero + (drift || 0) * (now - t)));
            window.quillmoss.latencyMs = latency * 1000;
            state.send({zero: state.zero, ahead: Math.ceil(rate * (QUEUE_SECONDS + 2 * latency))});
        }
        state.timer = setInterval(readZero, ZERO_READ_MS);

        const fail = (why) => {
            if (sound !== state) return;
            stopSound();
            soundNote('No music: the browser did not start the sound (' + why + ').');
        };

        if (audio.audioWorklet) {
            // A data: URL, which a page opened from disk may load (a blob: URL it may not).
            audio.audioWorklet.addModule('data:text/javascript;base64,' + btoa(source)).then(() => {
                if (sound !== state) return;
                const output = new AudioWorkletNode(audio, 'quillmoss-output', {outputChannelCount: [2]});
                output.port.onmessage = (event) => heard(event.data);
                state.send = (message, transfer) => output.port.postMessage(message, transfer || []);
                connect(output);
            }).catch((error) => fail(error.message || String(error)));
        } else if (audio.createScriptProcessor) {
            const SongOutput = new Function(source + '\nreturn SongOutput;')();
            const output = new SongOutput(rate, heard);
            state.send = (message) => output.receive(message);
            const node = audio.createScriptProcessor(SCRIPT_PROCESSOR_FRAMES, 0, 2);
            node.onaudioprocess = (event) => {
                const out = event.outputBuffer;
                output.render(out.getChannelData(0), out.getChannelData(1), event.playbackTime);
            };
            connect(node);
        } else {
            audio.close().catch(() => {});
            soundNote('No music: this browser offers the page no way to play its sound.');
            return null;
        }

        function connect(node) {
            const analyser = audio.createAnalyser();
            analyser.fftSize = 2048;
            node.connect(analyser);
            analyser.connect(audio.destination);
            window.quillmoss.analyser = analyser;
        }

        audio.resume().catch(() => {});
        // A context may take a while to run (Firefox's, two seconds at times):
        // until it does, say that a gesture may start it.
        setTimeout(() => {
            if (sound === state && state.position === null) {
                soundNote('The sound has not started yet: ' + WORDS.again + '.');
            }
        }, SOUND_WAIT_MS);
        return state;
    }

    // ---------------------------------------------------------------- start-up

    if (typeof WebAssembly !== 'object') {
        showOverlay('Quillmoss', 'This browser cannot run WebAssembly, which the show needs; any current browser can.');
        canvas.hidden = true;
        return;
    }

    // The text after #at=, or null when the hash is not #at=...; a text that
    // does not decode, or decodes to a NUL, is kept as it is, so that the
    // show refuses it as it refuses any text that is not a whole number.
    function atText() {
        const at = /^#at=(.*)$/.exec(window.location.hash);
        if (!at) return null;
        try {
            return decodeURIComponent(at[1]);
        } catch (error) {
            return at[1];
        }
    }

    // The show's JavaScript, its WebAssembly and its song, as the page
    // carries them (packaging/web/make_page.py): gzipped, in base64 pieces.
    async function unpack(name) {
        const text = Array.from(document.querySelectorAll(`script.packed[data-name="${name}"]`), (s) => s.textContent).join('');
        const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
        const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
        return new Uint8Array(await new Response(stream).arrayBuffer());
    }
    if (typeof DecompressionStream !== 'function') {
        showOverlay('Quillmoss', 'This browser cannot unpack the show (it has no DecompressionStream); any current browser can.');
        canvas.hidden = true;
        return;
    }

    const at = atText();
    overlay.querySelector('p').textContent = 'Preparing\u2026';
    let soundtrack = null;
    Promise.all(['show-js', 'show-wasm', 'soundtrack'].map(unpack)).then(([code, wasm, song]) => {
        soundtrack = song;
        const script = document.createElement('script');
        script.textContent = new TextDecoder().decode(code);
        document.head.appendChild(script);  // defines createQuillmoss
        return createQuillmoss({
            page,
            wasmBinary: wasm,
            print() {},
            printErr(text) { page.note(text); },
        });
    }).then((show) => {
        if (at !== null) {
            // One frame, as quillmoss-capture --at draws it; no sound.
            let result = 1;
            if (!at.includes('\0')) {
                const textPtr = show.allocateUTF8(at);
                result = show._web_draw_at(textPtr);
                show._free(textPtr);
            }
            if (result === 1) page.note("bad value for #at: '" + at + "' (a whole number)");
            if (result === 2) page.note('#at must be within -2147483648..2147483647, not ' + at);
            overlay.hidden = true;
            body.dataset.state = 'ended';
            return;
        }
        if (soundtrack.length) {
            const path = show.UTF8ToString(show._web_module_path());
            show.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            show.FS.writeFile(path, soundtrack);
        }
        show._web_prepare();
        showOverlay('Quillmoss', WORDS.start, true);
        body.dataset.state = 'start';

        // Once only, whatever happens in it: the show's loop can run once.
        let started = false;
        const start = () => {
            if (started) return;
            started = true;
            overlay.hidden = true;
            body.dataset.state = 'playing';
            keepScreenOn();
            const soundReady = show._music_web_ready();
            show._web_start();  // Player_Start and the clock's zero
            window.quillmoss.clockZero = show._web_clock_zero();
            if (!soundReady) return;
            try {
                sound = startSound(show, window.quillmoss.clockZero);
            } catch (error) {
                stopSound();
                soundNote('No music: the browser did not start the sound (' + (error.message || error) + ').');
            }
        };
        const quit = () => {
            if (body.dataset.state === 'playing') show._web_quit_key();
        };

        // Every gesture: the first starts the show, any later one lets a
        // sound that did not start (or that the system paused) try again.
        // A touch counts only as a tap: one finger, lifted where it went
        // down, not taken over by the browser (a pinch, a drag or a
        // cancelled touch never starts the show).
        let touch = {fingers: 0, moved: false, cancelled: false, x: 0, y: 0};
        document.addEventListener('touchstart', (event) => {
            if (touch.fingers === 0) {
                touch = {fingers: 0, moved: false, cancelled: false, x: event.touches[0].clientX, y: event.touches[0].clientY};
            }
            touch.fingers = Math.max(touch.fingers, event.touches.length);
        });
        document.addEventListener('touchmove', (event) => {
            const t = event.touches[0];
            if (t && Math.hypot(t.clientX - touch.x, t.clientY - touch.y) > HOLD_SLOP_PX) touch.moved = true;
        });
        document.addEventListener('touchcancel', () => {
            touch.cancelled = true;
        });
        const gesture = (event) => {
            if (event.type === 'touchend') {
                if (event.touches.length > 0) return;
                const tap = touch.fingers === 1 && !touch.moved && !touch.cancelled;
                touch.fingers = 0;
                if (!tap) return;
            }
            if (body.dataset.state === 'start') {
                if (event.type === 'keydown' && (event.key === 'Escape' || event.key === 'Tab' || event.repeat)) return;
                if (event.type === 'pointerup') return;
                start();
            } else if (sound) {
                sound.unlock();
            }
        };
        for (const type of ['click', 'pointerup', 'touchend', 'keydown']) document.addEventListener(type, gesture);
        const soundBack = () => {
            if (sound) sound.tryResume();
        };
        document.addEventListener('visibilitychange', soundBack);
        window.addEventListener('focus', soundBack);

        document.addEventListener('keydown', (event) => {
            if (body.dataset.state !== 'playing' || event.repeat) return;
            if (event.key === 'm' || event.key === 'M' || event.key === ',') quit();
            else if (event.key === 'f' || event.key === 'F') toggleFullscreen();
        });
        document.addEventListener('dblclick', () => {
            if (body.dataset.state === 'playing') toggleFullscreen();
        });

        // A finger (or a button) held still on the page ends the show, as "m"
        // does: a phone has no keys. One that moves, or a second finger (a
        // pinch), is not a hold.
        let holding = null, holdAt = null;
        const letGo = () => {
            clearTimeout(holding);
            holding = null;
        };
        document.addEventListener('pointerdown', (event) => {
            letGo();
            if (body.dataset.state !== 'playing' || !event.isPrimary) return;
            holdAt = [event.clientX, event.clientY];
            holding = setTimeout(quit, HOLD_TO_END_MS);
        });
        document.addEventListener('pointermove', (event) => {
            if (holding !== null && event.isPrimary &&
                Math.hypot(event.clientX - holdAt[0], event.clientY - holdAt[1]) > HOLD_SLOP_PX) letGo();
        });
        for (const type of ['pointerup', 'pointercancel']) document.addEventListener(type, letGo);
        document.addEventListener('contextmenu', (event) => {
            if (body.dataset.state === 'playing') event.preventDefault();
        });
    }, (error) => {
        showOverlay('Quillmoss', 'The show could not start: ' + (error && error.message || error));
    });
})();
