// The page around the show: loads the WebAssembly build (createQuillmoss,
// from Emscripten), shows the start screen, starts the show and its sound
// on the first click or key, fits the picture to the window, forwards the
// quit keys, and reports what it is doing in document.body.dataset.state:
// "start", "playing" or "ended".
//
// The sound: an AudioContext at the show's mixing rate (22100 Hz) made in
// the gesture's handler, and an AudioWorklet (output_worklet.js) that asks
// for blocks of the mixer's output as it plays them. The page tells it at
// which audio time the clock's zero is heard, and it starts the song there,
// so that the song runs in step with the picture from its first note.
//
// For scripts and tests, window.quillmoss offers syncMs() (the song's
// position as heard minus the show's clock, in ms), analyser (an
// AnalyserNode on the page's sound output), frames (how many have been
// drawn), frameMs (the show time of the last one) and clockZero (the show
// clock's zero in performance.now() time).
(function () {
    'use strict';
    const WIDTH = 160, HEIGHT = 128;
    const BLOCK_FRAMES = 2048;

    const body = document.body;
    const canvas = document.getElementById('screen');
    const context2d = canvas.getContext('2d');
    const image = context2d.createImageData(WIDTH, HEIGHT);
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
            context2d.putImageData(image, 0, 0);
        },
        ended() {
            stopSound();
            if (body.dataset.state === 'playing') {
                canvas.hidden = true;
                showOverlay('The end', 'Reload the page to watch it again.');
            }
            body.dataset.state = 'ended';
        },
    };
    window.quillmoss = {syncMs: () => null, analyser: null, frames: 0, frameMs: null, clockZero: null};

    function showOverlay(title, line) {
        overlay.querySelector('h1').textContent = title;
        overlay.querySelector('p').textContent = line;
        overlay.hidden = false;
    }

    // The largest whole-number scale whose picture fits the window, counted
    // in device pixels so that every picture pixel is a whole block of them.
    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / WIDTH,
                                                      window.innerHeight * ratio / HEIGHT)));
        canvas.style.width = (WIDTH * scale / ratio) + 'px';
        canvas.style.height = (HEIGHT * scale / ratio) + 'px';
        canvas.dataset.scale = scale;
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

    let sound = null;

    function stopSound() {
        if (sound) {
            sound.context.close().catch(() => {});
            sound = null;
        }
    }

    function startSound(show, clockZero) {
        const rate = show._music_web_rate();
        let audio;
        try {
            audio = new AudioContext({sampleRate: rate});
        } catch (error) {
            page.note('No music: the browser cannot play sound here (' + error.message + ').');
            return;
        }
        const buffer = show._malloc(BLOCK_FRAMES * 4);
        const state = {context: audio, position: null, time: 0, over: false, zeroSent: false};
        sound = state;
        // The output timestamp pairs the audio time of the frame being heard
        // with the moment it is heard (in performance.now() time).
        window.quillmoss.syncMs = () => {
            if (state.position === null || sound !== state) return null;
            const stamp = audio.getOutputTimestamp();
            const heard = state.position + (stamp.contextTime - state.time) * rate;
            return heard / rate * 1000 - (stamp.performanceTime - clockZero);
        };

        // Mixes one block; null once the song is over.
        function mixBlock(frames) {
            if (state.over) return null;
            const going = show._music_web_mix(buffer, frames);
            const samples = new Int16Array(show.HEAP16.buffer, buffer, frames * 2);
            const block = new Float32Array(frames * 2);
            for (let i = 0; i < block.length; i++) block[i] = samples[i] / 32768;
            state.over = !going;
            return block;
        }

        const fail = (why) => {
            if (sound !== state) return;
            stopSound();
            page.note('No music: the browser did not start the sound (' + why + ').');
        };
        // A data: URL, which a page opened from disk may load (a blob: URL it may not).
        const url = 'data:text/javascript;base64,' + btoa(document.getElementById('output-worklet').textContent);
        audio.audioWorklet.addModule(url).then(() => {
            if (sound !== state) return;
            const output = new AudioWorkletNode(audio, 'quillmoss-output', {outputChannelCount: [2]});
            const analyser = audio.createAnalyser();
            analyser.fftSize = 2048;
            output.connect(analyser);
            analyser.connect(audio.destination);
            window.quillmoss.analyser = analyser;
            output.port.onmessage = (event) => {
                const message = event.data;
                if (!state.zeroSent) {
                    // The audio time at which the clock's zero is heard, once
                    // the context has begun to play and can say so.
                    const stamp = audio.getOutputTimestamp();
                    if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
                        output.port.postMessage({zero: stamp.contextTime + (clockZero - stamp.performanceTime) / 1000});
                        state.zeroSent = true;
                    }
                }
                if (message.heardToEnd) {
                    show._music_web_heard_to_end();
                } else if (message.need) {
                    const block = mixBlock(BLOCK_FRAMES);
                    if (block) output.port.postMessage({block, last: state.over}, [block.buffer]);
                    else output.port.postMessage({last: true});
                } else {
                    state.position = message.position;
                    state.time = message.time;
                }
            };
        }).catch((error) => fail(error.message || String(error)));
        audio.resume().catch((error) => fail(error.message || String(error)));
        setTimeout(() => {
            if (sound === state && audio.state !== 'running') fail('it stayed ' + audio.state);
        }, 2000);
    }

    // ---------------------------------------------------------------- start-up

    if (typeof WebAssembly !== 'object') {
        showOverlay('Quillmoss', 'This browser cannot run WebAssembly, which the show needs; any current browser can.');
        canvas.hidden = true;
        return;
    }

    const at = /^#at=(.*)$/.exec(window.location.hash);
    createQuillmoss({
        page,
        print() {},
        printErr(text) { page.note(text); },
    }).then((show) => {
        if (at) {
            // One frame, as quillmoss-capture --at draws it; no sound.
            const text = decodeURIComponent(at[1]);
            const textPtr = show.allocateUTF8(text);
            const result = show._web_draw_at(textPtr);
            show._free(textPtr);
            if (result === 1) page.note("bad value for #at: '" + text + "' (a whole number)");
            if (result === 2) page.note('#at must be within -2147483648..2147483647, not ' + text);
            overlay.hidden = true;
            body.dataset.state = 'ended';
            return;
        }
        const soundtrack = document.getElementById('soundtrack');
        const data = soundtrack ? soundtrack.textContent.trim() : '';
        if (data) {
            const path = show.UTF8ToString(show._web_module_path());
            show.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            show.FS.writeFile(path, Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
        }
        show._web_prepare();
        showOverlay('Quillmoss', 'click or press a key to start');
        body.dataset.state = 'start';

        const start = (event) => {
            if (body.dataset.state !== 'start') return;
            if (event.type === 'keydown' && (event.key === 'Escape' || event.key === 'Tab' || event.repeat)) return;
            overlay.hidden = true;
            const soundReady = show._music_web_ready();
            show._web_start();  // Player_Start and the clock's zero
            window.quillmoss.clockZero = show._web_clock_zero();
            if (soundReady) startSound(show, window.quillmoss.clockZero);
            body.dataset.state = 'playing';
        };
        document.addEventListener('click', start);
        document.addEventListener('keydown', (event) => {
            if (body.dataset.state === 'start') return start(event);
            if (body.dataset.state !== 'playing') return;
            if (event.key === 'm' || event.key === 'M' || event.key === ',') show._web_quit_key();
            else if (event.key === 'f' || event.key === 'F') toggleFullscreen();
        });
        document.addEventListener('dblclick', () => {
            if (body.dataset.state === 'playing') toggleFullscreen();
        });
    }, (error) => {
        showOverlay('Quillmoss', 'The show could not start: ' + (error && error.message || error));
    });
})();
