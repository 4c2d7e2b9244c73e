// The show's web page in real headless browsers, Chromium and Firefox ESR,
// driven by puppeteer-core:
//
//     node test_page.mjs ENGINE PAGE CAPTURE COMPOSE SOURCE_DIR
//
// ENGINE is chromium or firefox; PAGE is build-web/quillmoss.html; CAPTURE
// and COMPOSE are the desktop build's quillmoss-capture and compose (the
// frames to match, and short songs for pages of their own, written by the
// same page writer as PAGE from the same pieces). The browser plays into a
// PulseAudio server of the test's own. Times are measured from what the
// page reports (its state, the show time of its last frame, the song's
// position against the clock), never from guessed waits.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {launch, sleep, startPulse, startXvfb} from './browsers.mjs';

const [ENGINE, PAGE, CAPTURE, COMPOSE, SOURCE] = process.argv.slice(2).map((p, i) => (i ? path.resolve(p) : p));
const FIREFOX = ENGINE === 'firefox';
const ICON = path.join(path.dirname(CAPTURE), 'quillmoss.png');
const SHOW_JS = path.join(path.dirname(PAGE), 'quillmoss.js');
const SHOW_WASM = path.join(path.dirname(PAGE), 'quillmoss.wasm');
const WEB = path.join(SOURCE, 'src', 'platform', 'web');
const WIDTH = 160, HEIGHT = 128;
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmoss-web-'));

// The picture on the page's canvas as grey indices, one character '0'..'3'
// a picture pixel, read at the centre of each scale x scale block. Read
// through a copy, since repeated reads of the page's own canvas make the
// browser suggest another kind of canvas in the console.
function canvasGreys() {
    const c = document.getElementById('screen');
    const k = Number(c.dataset.scale);
    if (c.width !== 160 * k || c.height !== 128 * k) return `bad size ${c.width} x ${c.height} at scale ${k}`;
    const copy = document.createElement('canvas');
    copy.width = c.width;
    copy.height = c.height;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const grey = {255: '0', 192: '1', 128: '2', 0: '3'};
    let s = '';
    for (let y = 0; y < 128; y++) {
        for (let x = 0; x < 160; x++) {
            const i = 4 * ((y * k + (k >> 1)) * c.width + x * k + (k >> 1));
            if (d[i] !== d[i + 1] || d[i] !== d[i + 2] || d[i + 3] !== 255 || !(d[i] in grey)) return 'bad ' + d.slice(i, i + 4);
            s += grey[d[i]];
        }
    }
    return s;
}

// Mean square of the page's sound output over the analyser's window.
function outputPower() {
    const a = window.quillmoss.analyser;
    if (!a) return null;
    const b = new Float32Array(a.fftSize);
    a.getFloatTimeDomainData(b);
    let s = 0;
    for (const v of b) s += v * v;
    return s / b.length;
}

function captureFrame(ms) {
    const out = path.join(TMP, `at${ms}`);
    const run = spawnSync(CAPTURE, ['--at', String(ms), '-o', out], {cwd: TMP});
    assert.equal(run.status, 0, String(run.stderr));
    return Array.from(fs.readFileSync(out + '.raw'), (b) => String(b & 3)).join('');
}

// A page like PAGE with another soundtrack, by the same page writer.
function makePage(soundtrack, out) {
    const run = spawnSync('python3', [path.join(SOURCE, 'packaging', 'web', 'make_page.py'), path.join(WEB, 'page.html'),
        SHOW_JS, SHOW_WASM, path.join(WEB, 'page.js'), path.join(WEB, 'output_worklet.js'), soundtrack, ICON, out]);
    assert.equal(run.status, 0, String(run.stderr));
    return out;
}

// (name, first ms, last ms) of each scene, from the capture tool's --scenes.
function sceneRows() {
    const words = spawnSync(CAPTURE, ['--scenes'], {encoding: 'utf8'}).stdout.split(/\s+/).filter(Boolean);
    const names = words.filter((_, i) => i % 2 === 0), starts = words.filter((_, i) => i % 2 === 1).map(Number);
    const showEnd = 161070;  // the end of the credits' text
    return names.map((n, i) => [n, starts[i], i + 1 < starts.length ? starts[i + 1] - 1 : showEnd]);
}

// A server of the page's folder over plain http; its port.
function serve(folder) {
    const server = http.createServer((request, response) => {
        const file = path.join(folder, path.basename(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
        fs.readFile(file, (error, data) => {
            response.writeHead(error ? 404 : 200, {'Content-Type': 'text/html'});
            response.end(error ? '' : data);
        });
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let pulse, browser, page, problems;

async function newBrowser(options = {}) {
    const b = await launch(ENGINE, {pulse, ...options});
    const p = (await b.pages())[0] || await b.newPage();
    return [b, p];
}

function watch(p) {
    const list = [];
    p.on('pageerror', (error) => list.push('error: ' + error.message));
    p.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn' || message.type() === 'warning') list.push(message.text());
    });
    return list;
}

async function open(url, p = page) {
    await p.goto('about:blank');
    problems.length = 0;
    await p.goto(url);
}

const js = (fn, ...args) => page.evaluate(fn, ...args);
const state = (p = page) => p.evaluate(() => document.body.dataset.state || null);
const note = (p = page) => p.evaluate(() => {
    const n = document.getElementById('note');
    return n.hidden ? '' : n.textContent;
});
const showTime = () => js(() => window.quillmoss.frameMs);
const syncMs = (p = page) => p.evaluate(() => window.quillmoss.syncMs());

// `promise`, or a failure when it has not settled within `seconds`: a page
// that stops answering fails the test at once rather than at the
// protocol's time limit.
async function answered(promise, seconds, what) {
    let timer;
    const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${what}: the page stopped answering`)), seconds * 1000);
    });
    try {
        return await Promise.race([promise, late]);
    } finally {
        clearTimeout(timer);
    }
}

// Polls until fn (run in the page) returns something true; that, or the last falsy value.
async function waitUntil(fn, seconds, arg, p = page) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
        const value = await p.evaluate(fn, arg);
        if (value || Date.now() >= deadline) return value;
        await sleep(20);
    }
}

async function waitState(want, seconds, p = page) {
    if (!await waitUntil((w) => document.body.dataset.state === w, seconds, want, p)) {
        assert.fail(`state ${await state(p)}, not ${want}, after ${seconds} s; note: ${await note(p)}`);
    }
    return Date.now();
}

async function waitShowTime(ms, seconds) {
    if (!await waitUntil((m) => window.quillmoss.frameMs >= m, seconds, ms)) {
        assert.fail(`the show did not reach ${ms} ms within ${seconds} s (at ${await showTime()})`);
    }
    return showTime();
}

// Waits for the song to be heard: the page's sync figure is there (the
// output has started at the clock's zero) and its output is not silent.
async function waitForSong(seconds, p = page) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
        const [sync, power] = await p.evaluate(`[window.quillmoss.syncMs(), (${outputPower})()]`);
        if (sync !== null && power > 1e-5) return sync;
        if (Date.now() >= deadline) assert.fail(`no song after ${seconds} s (sync ${sync}, power ${power}); note: ${await note(p)}`);
        await sleep(50);
    }
}

// Starts the show on a fresh page by a key and waits for its song.
async function startShow(url = `file://${PAGE}`) {
    await open(url);
    await waitState('start', 15);
    await page.keyboard.press('x');
    await waitState('playing', 2);
    return waitForSong(15);
}

// The song minus the clock, [page ms, sync ms], read every 50 ms for
// `seconds` of the page's own clock.
async function syncReadings(seconds, p = page) {
    const readings = [];
    const end = await p.evaluate(() => performance.now()) + seconds * 1000;
    for (;;) {
        const [now, s] = await p.evaluate(() => [performance.now(), window.quillmoss.syncMs()]);
        if (now >= end) return readings;
        readings.push([now, s]);
        await sleep(50);
    }
}

// The sink's level over `ms` of the test's time, in dBFS.
async function recordFor(ms) {
    const recording = pulse.record();
    await sleep(ms);
    return recording.stop();
}

function worst(readings) {
    return readings.reduce((w, [, s]) => (Math.abs(s) > Math.abs(w) ? s : w), 0);
}

// The song is in step: every reading [page ms, sync ms] there, and within
// 50 ms of the clock but for excursions that are back within 1 s (a busy
// machine can hold the page's thread or its audio up for a moment), which
// take at most 5 % of the readings: read over 4 s or more, so that one such
// moment fits.
function assertInStep(readings, what) {
    assert.ok(readings.length > 20 && readings.every(([, s]) => s !== null), `${what}: ${readings.length} readings, or no song`);
    let longest = 0, from = null, out = 0;
    for (const [t, s] of readings) {
        if (Math.abs(s) > 50) {
            out++;
            if (from === null) from = t;
            longest = Math.max(longest, t - from);
        } else {
            from = null;
        }
    }
    const last = readings[readings.length - 1];
    const say = `${what}: the song strayed up to ${worst(readings).toFixed(0)} ms from the clock, ` +
                `${out} of ${readings.length} readings beyond 50 ms, the longest for ${longest.toFixed(0)} ms`;
    console.error(say);
    assert.ok(longest < 1000 && out <= readings.length * 0.05 && (Math.abs(last[1]) <= 50 || from !== null && last[0] - from < 1000), say);
}

async function endShow() {
    if (await state() === 'playing') {
        await page.keyboard.press('m');
        await waitState('ended', 3);
    }
}

// The song's offset from the picture in ms, timed by the test's own reading
// of the browser's output clock rather than the page's kept readings: the
// output's last report (the song's second heard at an audio time) against
// the show time at the moment that audio time is heard. Chromium only
// (Firefox answers an output timestamp through its audio thread).
const songOffset = (p = page) => p.evaluate(() => {
    const heard = window.quillmoss.songHeard && window.quillmoss.songHeard();
    const audio = window.quillmoss.audio;
    if (!heard || !audio || audio.state !== 'running') return null;
    const stamp = audio.getOutputTimestamp();
    if (!(stamp.contextTime > 0)) return null;
    const heardAt = stamp.performanceTime + (heard.time - stamp.contextTime) * 1000;
    return heard.song * 1000 - (heardAt - window.quillmoss.clockZero);
});

// A phone: a page of the shared browser with touch and a coarse pointer.
async function phonePage() {
    const p = await browser.newPage();
    await p.emulate({viewport: {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36'});
    return p;
}

// Raw touches through the browser's own input (Chromium's DevTools
// protocol): fingers is a list of paths, each a list of [x, y] per step;
// `stepMs` between steps; every finger lifts at the end.
async function touch(p, fingers, stepMs = 16) {
    const cdp = await p.createCDPSession();
    const at = (k) => fingers.map((path, id) => ({x: path[Math.min(k, path.length - 1)][0],
        y: path[Math.min(k, path.length - 1)][1], id}));
    const steps = Math.max(...fingers.map((f) => f.length));
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(0)});
    for (let k = 1; k < steps; k++) {
        await sleep(stepMs);
        await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(k)});
    }
    await sleep(stepMs);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await cdp.detach();
}
const line = (from, to, steps) => Array.from({length: steps}, (_, k) =>
    [from[0] + (to[0] - from[0]) * k / (steps - 1), from[1] + (to[1] - from[1]) * k / (steps - 1)]);
// Two fingers moving apart around (x, y): a pinch that would zoom in.
const pinch = (x, y) => [line([x - 20, y], [x - 150, y], 12), line([x + 20, y], [x + 150, y], 12)];
const zoom = (p) => p.evaluate(() => window.visualViewport.scale);

// axe-core's findings on the page as it stands, as "rule: what" lines.
async function axeViolations(p = page) {
    await p.evaluate(fs.readFileSync(path.join(SOURCE, 'tests', 'web', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8'));
    const found = await p.evaluate(async () => (await window.axe.run(document)).violations);
    return found.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
}

// WCAG's contrast ratio of two CSS colours "rgb(r, g, b)".
function contrast(a, b) {
    const luminance = (css) => {
        const [r, g, b2] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
            const c = v / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b2;
    };
    const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (l1 + 0.05) / (l2 + 0.05);
}

// The page's sound as a listener hears it: the test's PulseAudio sink
// recorded by sink_recorder (each read dated by the wall clock) while the
// show plays on page p past the second scene's first notes, then matched by
// av_offset against the capture tool's render of the song (bench/). Returns
// how long after its picture the sound of the second scene's first notes
// was heard (ms), how sure that match is (av_offset's correlation), how many
// ms of the song between 4 and 15 s came out silent, and the most the sound
// server held of the page's sound meanwhile (ms). `during(p)` runs while the
// show plays (a held thread, say).
const RECORDER = path.join(path.dirname(CAPTURE), 'sink_recorder');
const AV_OFFSET = path.join(path.dirname(CAPTURE), 'av_offset');
async function heardSong(p, during = async () => {}) {
    const second = sceneRows()[1][1];
    const reference = path.join(TMP, 'heard-reference.wav');
    if (!fs.existsSync(reference)) {
        const run = spawnSync(CAPTURE, ['--fps', '1', '--to', String(second + 4000), '--audio', reference,
            '-o', path.join(TMP, 'heard-frames')], {cwd: TMP});
        assert.equal(run.status, 0, String(run.stderr));
    }
    const raw = path.join(TMP, 'heard.raw'), times = path.join(TMP, 'heard.times');
    fs.rmSync(times, {force: true});
    let held = 0, done = false, zero = null;
    const recorder = spawn(RECORDER, ['quillmoss_null', raw, times], {env: {...process.env, PULSE_SERVER: pulse.server},
        stdio: 'ignore'});
    try {
        for (let i = 0; i < 200 && !(fs.existsSync(times) && fs.statSync(times).size > 0); i++) await sleep(25);
        await p.goto('about:blank');
        await p.goto(`file://${PAGE}`);
        await waitState('start', 15, p);
        await p.keyboard.press('x');
        await waitForSong(15, p);
        // What the server holds of the page's sound, read while the song plays.
        const sampling = (async () => {
            while (!done) {
                held = Math.max(held, pulse.heldMs() ?? 0);
                await sleep(200);
            }
        })();
        try {
            await during(p);
            await waitUntil((ms) => window.quillmoss.frameMs >= ms, 60, second + 3500, p);
            // The clock's zero in the wall clock's seconds, as the recorder dates its reads.
            zero = await p.evaluate(() => (performance.timeOrigin + window.quillmoss.clockZero) / 1000);
        } finally {
            done = true;
            await sampling;
        }
    } finally {
        recorder.kill('SIGINT');
        await new Promise((resolve) => recorder.once('close', resolve));
        // The show plays on otherwise: a browser kept for the next case
        // would put its song into that case's recording too, and the notes
        // found there could be this song's.
        await p.goto('about:blank').catch(() => {});
    }
    const run = spawnSync(AV_OFFSET, [raw, times, reference, zero.toFixed(6), String(second)], {encoding: 'utf8'});
    const row = /^\| [0-9.]+ \| (-?\d+) \| ([0-9.]+) \|/m.exec(run.stdout);
    assert.ok(run.status === 0 && row, `the second scene's first notes were not heard: ${run.stdout}`);
    const offset = Number(row[1]), correlation = Number(row[2]);
    // Gaps: 10-ms stretches of the song, placed by that offset and the
    // recorder's dates, loud in the render and silent in the recording.
    const rec = fs.readFileSync(raw), ref = fs.readFileSync(reference);
    const reads = fs.readFileSync(times, 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number));
    const level = (buffer, from, frames, header) => {
        let sum = 0;
        for (let i = 0; i < frames * 2; i++) sum += (buffer.readInt16LE(header + 2 * (2 * from + i)) / 32768) ** 2;
        return 10 * Math.log10(sum / (frames * 2) + 1e-12);
    };
    let silent = 0;
    for (let k = 0; k + 1 < reads.length; k++) {
        const [framesBefore, at] = reads[k], [framesAfter] = reads[k + 1];
        const songMs = (at - zero) * 1000 - offset;  // the song heard as this read's frames were
        if (songMs < 4000 || songMs > 15000 || framesAfter - framesBefore < 441) continue;
        const refFrame = Math.round(songMs * 44.1);
        if (44 + 4 * (refFrame + 441) > ref.length || 4 * (framesBefore + 441) > rec.length) continue;
        if (level(ref, refFrame, 441, 44) > -40 && level(rec, framesBefore, 441, 0) < -60) silent += 10;
    }
    return {offset, correlation, silent, held};
}

before(async () => {
    pulse = await startPulse(TMP);
    [browser, page] = await newBrowser();
    problems = watch(page);
});

after(async () => {
    await browser?.close();
    pulse?.stop();
    fs.rmSync(TMP, {recursive: true, force: true});
});

describe(`the page in ${ENGINE}`, () => {
    test('frames equal the capture tool\'s at every scene\'s first and last ms', async () => {
        const times = sceneRows().flatMap(([, first, last]) => [first, last]);
        times.push(-1, -5000, 1, 77777, 161071, 200000, -2147483648, 2147483647);
        assert.ok(times.length >= 20);
        for (const ms of times) {
            await open(`file://${PAGE}#at=${ms}`);
            await waitState('ended', 10);
            assert.equal(await js(canvasGreys), captureFrame(ms), `the page's frame at ${ms} ms differs`);
            assert.equal(await note(), '');
        }
        assert.deepEqual(problems, []);
    });

    test('every malformed #at gets the note the capture tool gives', async () => {
        // text after #at= | what the page says (the capture tool's words for the same text)
        const cases = [['abc', '(a whole number)'], ['+5', '(a whole number)'], ['', '(a whole number)'],
            ['%', '(a whole number)'], ['100%', '(a whole number)'], ['5%00x', '(a whole number)'],
            ['%E0%A4%A', '(a whole number)'], ['5%20', '(a whole number)'],
            ['2147483648', 'must be within'], ['-2147483649', 'must be within']];
        for (const [text, says] of cases) {
            let decoded;
            try { decoded = decodeURIComponent(text); } catch { decoded = text; }
            const tool = spawnSync(CAPTURE, ['--at', decoded.replace(/\0/g, ''), '-o', path.join(TMP, 'x')], {encoding: 'utf8'});
            if (!decoded.includes('\0')) {
                assert.equal(tool.status, 2, text);
                assert.ok(tool.stderr.includes(says), `${text}: the capture tool says ${tool.stderr}`);
            }
            await open(`file://${PAGE}#at=${text}`);
            await waitState('ended', 10);
            assert.ok((await note()).includes(says), `#at=${text}: the note is '${await note()}'`);
        }
    });

    test('a run from the start screen: the picture moves, the song plays in step, "m" ends it', async () => {
        await open(`file://${PAGE}`);
        await waitState('start', 15);
        assert.ok((await js(() => document.body.innerText)).includes('click or press a key to start'));
        assert.equal(await showTime(), null, 'the show ran before the gesture');
        await page.keyboard.press('x');
        await waitState('playing', 2);
        const first = await js(canvasGreys);
        await waitShowTime(2000, 5);
        assert.notEqual(await js(canvasGreys), first, 'the picture did not change over 2 s');
        await waitForSong(15);

        // Sound and sync over 20 s of the show, from its first second in step.
        const power = [], sync = [];
        let flowerChecked = false;
        while (await showTime() < 20000) {
            const [ms, p, s] = await js(`[window.quillmoss.frameMs, (${outputPower})(), window.quillmoss.syncMs()]`);
            if (ms < 8000) power.push(p);
            if (s !== null) sync.push([ms, s]);
            if (ms >= 16000 && !flowerChecked) {
                // The flower tunnel (15340..30679 ms), frame for frame: the
                // canvas and the show time it was drawn for, read together.
                const [at, greys] = await js(`[window.quillmoss.frameMs, (${canvasGreys})()]`);
                assert.ok(at >= 15340 && at <= 30679, String(at));
                assert.equal(greys, captureFrame(at), `the live frame at ${at} ms differs`);
                flowerChecked = true;
            }
            await sleep(100);
        }
        assert.ok(flowerChecked);
        const rmsDb = 10 * Math.log10(power.reduce((a, b) => a + b, 0) / power.length);
        assert.ok(rmsDb > -40, `the first seconds are silent: ${rmsDb.toFixed(1)} dBFS`);
        assert.ok(sync.length > 100, `${sync.length} sync readings`);
        console.error(`run: the first 8 s at ${rmsDb.toFixed(1)} dBFS RMS`);
        assertInStep(sync, 'over 20 s of a run');

        const pressed = Date.now();
        await page.keyboard.press('m');
        const took = (await waitState('ended', 3)) - pressed;
        assert.ok(took < 1000, `'m' took ${took} ms`);
        assert.equal(await note(), '');
        assert.deepEqual(problems, [], 'messages in the console on a normal run');
    });

    // Firefox's page once hung for good at the start of its sound (its
    // page thread, its audio graph and its sound server each waiting for
    // another when the page first asked for an output timestamp), in about
    // one start in six on an output of 1 s latency: there, too, every start
    // must reach the song with the page answering throughout.
    test('fresh starts each reach the song, the page answering throughout', async () => {
        const outputs = FIREFOX ? [['an ordinary output', 20, {}], ['an output of 1 s latency', 10, {PULSE_LATENCY_MSEC: '1000'}]]
            : [['the output', 5, {}]];
        for (const [what, runs, env] of outputs) {
            const [own, p] = Object.keys(env).length ? await newBrowser({env}) : [null, page];
            try {
                const took = [];
                for (let i = 0; i < runs; i++) {
                    const answering = (promise) => answered(promise, 30, `${what}, start ${i + 1}`);
                    await answering(open(`file://${PAGE}`, p));
                    await answering(waitState('start', 15, p));
                    const pressed = Date.now();
                    await answering(p.keyboard.press('x'));
                    await answering(waitState('playing', 2, p));
                    await answering(waitForSong(15, p));
                    took.push((Date.now() - pressed) / 1000);
                    await answering(p.keyboard.press('m'));
                    await answering(waitState('ended', 3, p));
                }
                console.error(`${what}: ${runs} starts reached the song in ${Math.min(...took).toFixed(2)}..${Math.max(...took).toFixed(2)} s`);
            } finally {
                await own?.close();
            }
        }
    });

    test('keys: what each does while the show plays, and silence once it has ended', async () => {
        // key | ends the show
        const keys = [['m', true], ['M', true], [',', true], ['x', false], ['Escape', false], ['Shift', false],
                      ['Enter', false], [' ', false]];
        for (const [key, ends] of keys) {
            await startShow();
            if (ends) {
                // Firefox plays into the test's PulseAudio sink: the sink
                // hears the song, then, once the page's stream has left the
                // server (what it had queued there plays out first), nothing.
                // Chromium's headless output is a device of its own: its
                // context must be closed.
                const playing = await recordFor(400);
                await page.keyboard.press(key);
                await waitState('ended', 3);
                if (FIREFOX) {
                    const ended = Date.now();
                    while (pulse.streams() > 0 && Date.now() - ended < 5000) await sleep(50);
                    assert.equal(pulse.streams(), 0, `${key}: the page's stream still plays 5 s after the end`);
                }
                const after = await recordFor(400);
                if (FIREFOX) {
                    assert.ok(playing > -45, `${key}: ${playing.toFixed(1)} dBFS heard while the song played`);
                    assert.ok(after < -70, `${key}: ${after.toFixed(1)} dBFS heard after the end`);
                }
                assert.equal(await js(() => window.quillmoss.analyser.context.state), 'closed', `${key}: the sound goes on`);
                assert.equal(await js(() => window.quillmoss.syncMs()), null);
            } else {
                await page.keyboard.press(key);
                const ms = await showTime();
                await waitShowTime(ms + 500, 5);
                assert.equal(await state(), 'playing', `'${key}' ended the show`);
                await endShow();
            }
        }
    });

    test('a stall of the page\'s thread: the song is back in step within 1 s', async () => {
        await startShow();
        await waitShowTime(5000, 10);
        for (const stallMs of [400, 1500]) {
            await js((ms) => { const end = performance.now() + ms; while (performance.now() < end) {} }, stallMs);
            const stallEnd = await js(() => performance.now());
            while (await js(() => performance.now()) < stallEnd + 1000) await sleep(20);
            assertInStep(await syncReadings(5), `from 1 s after a ${stallMs}-ms stall`);
        }
        await endShow();
    });

    test('a hidden page comes back in step', async () => {
        await startShow();
        await waitShowTime(1000, 5);
        // Hidden behind another tab for 3 s of the page's own clock.
        const other = await browser.newPage();
        await other.bringToFront();
        await waitUntil(() => document.visibilityState === 'hidden', 5);
        const hiddenAt = await js(() => performance.now());
        while (await js(() => performance.now()) - hiddenAt < 3000) await sleep(50);
        await page.bringToFront();
        await other.close();
        assert.equal(await js(() => document.visibilityState), 'visible');
        const frames = await js(() => window.quillmoss.frames);
        await waitUntil((f) => window.quillmoss.frames >= f + 2, 5, frames);
        const [ms, clock] = await js(() => [window.quillmoss.frameMs, performance.now() - window.quillmoss.clockZero]);
        assert.ok(Math.abs(clock - ms) < 100, `back from hiding, the frame is at ${ms} ms with the clock at ${clock}`);
        while (await js(() => performance.now()) < hiddenAt + 4000 + 1000) await sleep(20);
        assertInStep(await syncReadings(4), 'from 1 s after hiding');
        await endShow();
    });

    test('an audio clock 5 % slower than the wall clock: the song follows the wall clock', async () => {
        // The page's clocks (performance.now, and the moments the output
        // timestamps pair with audio time) run 5 % fast against the audio
        // clock: what a page sees of an output device whose clock runs slow.
        const [slow, p] = await newBrowser();
        try {
            await p.evaluateOnNewDocument(() => {
                const realNow = performance.now.bind(performance);
                const origin = realNow();
                const fast = (t) => origin + (t - origin) * 1.05;
                performance.now = () => fast(realNow());
                const stamp = AudioContext.prototype.getOutputTimestamp;
                AudioContext.prototype.getOutputTimestamp = function () {
                    const s = stamp.call(this);
                    return {contextTime: s.contextTime, performanceTime: fast(s.performanceTime)};
                };
            });
            await p.goto(`file://${PAGE}`);
            await waitState('start', 15, p);
            await p.keyboard.press('x');
            await waitForSong(10, p);
            const start = await p.evaluate(() => performance.now());
            while (await p.evaluate(() => performance.now()) < start + 1000) await sleep(20);
            const readings = [];
            while (readings.length === 0 || readings[readings.length - 1][0] < 60000) {
                readings.push(await p.evaluate(() => [window.quillmoss.frameMs, window.quillmoss.syncMs()]));
                await sleep(100);
            }
            assert.ok(readings.length > 200);
            assertInStep(readings, 'over 60 s with a slow audio clock');
        } finally {
            await slow.close();
        }
    });

    test('a short song ends the show', async () => {
        const song = path.join(TMP, 'short.mod');
        assert.equal(spawnSync(COMPOSE, ['--patterns', '2', song]).status, 0);
        await open(`file://${makePage(song, path.join(TMP, 'short.html'))}`);
        await waitState('start', 15);
        await page.keyboard.press(' ');
        const started = await waitState('playing', 2);
        const ended = await waitState('ended', 25);
        const seconds = (ended - started) / 1000;
        assert.ok(seconds >= 15.0 && seconds <= 17.5, `the show ended ${seconds} s after the start`);
        assert.ok((await js(() => document.body.innerText)).includes('The end'));
    });

    test('a missing soundtrack gives a silent show with a note', async () => {
        const empty = path.join(TMP, 'empty.mod');
        fs.writeFileSync(empty, '');
        await open(`file://${makePage(empty, path.join(TMP, 'silent.html'))}`);
        await waitState('start', 15);
        await page.keyboard.press('x');
        await waitState('playing', 2);
        await waitShowTime(1000, 5);
        assert.ok((await note()).includes('No music: the soundtrack could not be loaded'), await note());
        assert.equal(await js(() => !!window.quillmoss.analyser), false);
        await endShow();
    });

    test('served over http, from localhost and from a host that is not a secure context', async () => {
        const server = await serve(path.dirname(PAGE));
        const port = server.address().port;
        // Chromium maps the name to this machine; Firefox counts it as local.
        const [plain, p] = await newBrowser(FIREFOX ? {prefs: {'network.dns.localDomains': 'demo.test'}}
                                                   : {args: ['--host-resolver-rules=MAP demo.test 127.0.0.1']});
        try {
            for (const host of ['127.0.0.1', 'demo.test']) {
                const errors = watch(p);
                await p.goto(`http://${host}:${port}/${path.basename(PAGE)}`);
                await waitState('start', 15, p);
                assert.equal(await p.evaluate(() => window.isSecureContext), host !== 'demo.test', host);
                await p.keyboard.press('x');
                await waitState('playing', 2, p);
                await waitForSong(10, p);
                // Further gestures start nothing again.
                await p.keyboard.press('x');
                await p.mouse.click(10, 10);
                const ms = await p.evaluate(() => window.quillmoss.frameMs);
                await waitUntil((m) => window.quillmoss.frameMs > m + 500, 5, ms, p);
                await p.keyboard.press('m');
                await waitState('ended', 3, p);
                // Where the page has no AudioWorklet, its sound goes through
                // a ScriptProcessorNode, which Chromium calls deprecated.
                assert.deepEqual(errors.filter((e) => !/ScriptProcessorNode is deprecated/.test(e)), [], host);
                await p.goto('about:blank');
            }
        } finally {
            await plain.close();
            server.close();
        }
    });

    test('a key that does not unlock sound, then a click: the sound starts on the click', async () => {
        // A browser that lets a page play only after a gesture it counts,
        // and counts no modifier key, as browsers do for people's keys (keys
        // sent by a test driver count whatever they are): a context made or
        // resumed from any other event stays suspended.
        const [strict, p] = await newBrowser({autoplay: false});
        try {
            await p.evaluateOnNewDocument(() => {
                const modifiers = ['Shift', 'Control', 'Alt', 'Meta'];
                const counts = () => !!window.event && !(window.event.type === 'keydown' && modifiers.includes(window.event.key));
                const resume = AudioContext.prototype.resume;
                window.AudioContext = class extends AudioContext {
                    constructor(options) {
                        super(options);
                        this.held = !counts();
                        if (this.held) this.suspend();
                    }

                    resume() {
                        if (this.held && !counts()) return new Promise(() => {});
                        this.held = false;
                        return resume.call(this);
                    }
                };
            });
            await p.goto(`file://${PAGE}`);
            await waitState('start', 15, p);
            await p.keyboard.press('Shift');
            await waitState('playing', 2, p);
            // The show runs, its sound waits, and the note says what to do.
            assert.ok(await waitUntil(() => document.getElementById('note').textContent.includes('has not started yet'), 10,
                                      undefined, p), 'no note while the sound waits');
            assert.equal(await p.evaluate(() => window.quillmoss.analyser.context.state), 'suspended');
            assert.equal(await syncMs(p), null);
            await p.mouse.click(20, 20);
            await waitForSong(10, p);
            assert.equal(await note(p), '', 'the note stayed once the sound played');
            await p.keyboard.press('m');
            await waitState('ended', 3, p);
        } finally {
            await strict.close();
        }
    });

    test('output latencies of 0.3 and 1 s: in step, and back in step after a stall',
         {skip: !FIREFOX && "Chromium's headless output does not take PulseAudio's latency"}, async () => {
        for (const latency of [300, 1000]) {
            const [slow, p] = await newBrowser({env: {PULSE_LATENCY_MSEC: String(latency)}});
            try {
                await p.goto(`file://${PAGE}`);
                await waitState('start', 15, p);
                await p.keyboard.press('x');
                await waitForSong(15, p);
                // The page's own figure (asking Firefox for its outputLatency
                // can hang its page), which follows the output's steps once
                // it has seen a few.
                const outputLatency = await waitUntil((least) => window.quillmoss.latencyMs >= least && window.quillmoss.latencyMs,
                                                      3, latency * 0.3, p);
                assert.ok(outputLatency >= latency * 0.3, `${latency}: an output latency of ${outputLatency} ms`);
                await p.evaluate(() => { const end = performance.now() + 1500; while (performance.now() < end) {} });
                const stallEnd = await p.evaluate(() => performance.now());
                while (await p.evaluate(() => performance.now()) < stallEnd + 1000) await sleep(20);
                assertInStep(await syncReadings(5, p), `latency ${latency} ms, from 1 s after a stall`);
            } finally {
                await slow.close();
            }
        }
    });

    test('a finger held on the picture ends the show; a tap does not', async () => {
        await startShow();
        await page.mouse.click(100, 100);
        const ms = await showTime();
        await waitShowTime(ms + 1500, 5);
        assert.equal(await state(), 'playing', 'a tap ended the show');
        await page.mouse.move(100, 100);
        await page.mouse.down();
        const held = Date.now();
        await waitState('ended', 4);
        await page.mouse.up();
        assert.ok(Date.now() - held >= 900, 'ended before the hold was long enough');
    });

    test('whole-number scales, centred, and every picture pixel a whole block of device pixels', async () => {
        // width, height (CSS px), device pixel ratio | scale
        const cases = [[320, 256, 1, 2], [320, 240, 1, 1], [1920, 1080, 1, 8], [800, 600, 1, 4], [100, 80, 1, 1],
            [390, 844, 3, 7], [412, 915, 2.625, 6], [800, 600, 1.5, 7], [390, 844, 2, 4], [360, 640, 3, 6]];
        const frame = captureFrame(20000);
        for (const [width, height, ratio, scale] of cases) {
            // A real device pixel ratio: Firefox's own for the viewport;
            // Chromium's as a device scale factor from its start, since its
            // emulated ratio (DevTools' device mode) lays pages out in whole
            // CSS pixels and stretches the result.
            const [own, p] = FIREFOX ? [null, page] : await newBrowser({args: [`--force-device-scale-factor=${ratio}`]});
            try {
                await p.setViewport({width, height, deviceScaleFactor: ratio});
                await p.goto('about:blank');
                await p.goto(`file://${PAGE}#at=20000`);
                await waitState('ended', 10, p);
                await p.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
                const [left, top, w, h, vw, vh, dpr, dataScale, greys] = await p.evaluate(`(() => {
                    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
                    return [r.left, r.top, r.width, r.height, innerWidth, innerHeight, devicePixelRatio, c.dataset.scale,
                            (${canvasGreys})()];
                })()`);
                const where = `${width} x ${height} at ${ratio}`;
                assert.deepEqual([vw, vh], [width, height], where);
                assert.ok(Math.abs(dpr - ratio) < 1e-6, `${where}: the page sees a ratio of ${dpr}`);
                assert.equal(dataScale, String(scale), where);
                assert.ok(Math.abs(w * ratio - WIDTH * scale) < 0.05 && Math.abs(h * ratio - HEIGHT * scale) < 0.05, `${where}: ${w} x ${h}`);
                assert.equal(greys, frame, `${where}: the canvas does not hold the frame`);
                if (w > vw || h > vh) continue;
                assert.ok(Math.abs(left - (vw - w) / 2) <= 1 && Math.abs(top - (vh - h) / 2) <= 1, `${where}: not centred`);
                // The screenshot, in device pixels: each picture pixel a
                // scale x scale block of one grey, the blocks the frame.
                const shot = path.join(TMP, 'shot.png');
                await p.screenshot({path: shot});
                const x0 = Math.round(left * ratio), y0 = Math.round(top * ratio);
                const grey = spawnSync('convert', [shot, '-crop', `${WIDTH * scale}x${HEIGHT * scale}+${x0}+${y0}`,
                    '+repage', '-colorspace', 'gray', '-depth', '8', 'gray:-'], {maxBuffer: 1 << 26});
                assert.equal(grey.status, 0, String(grey.stderr));
                const pixels = grey.stdout, side = WIDTH * scale;
                assert.equal(pixels.length, side * HEIGHT * scale, where);
                const levels = {255: '0', 192: '1', 128: '2', 0: '3'};
                let bad = 0;
                for (let y = 0; y < HEIGHT * scale; y++) {
                    for (let x = 0; x < side; x++) {
                        if (levels[pixels[y * side + x]] !== frame[Math.floor(y / scale) * WIDTH + Math.floor(x / scale)]) bad++;
                    }
                }
                assert.equal(bad, 0, `${where}: ${bad} device pixels differ from a clean ${scale} x ${scale} enlargement`);
            } finally {
                await own?.close();
            }
        }
        // Refitted when the window changes.
        await page.setViewport({width: 800, height: 600, deviceScaleFactor: 1});
        await open(`file://${PAGE}#at=20000`);
        await waitState('ended', 10);
        await page.setViewport({width: 500, height: 400, deviceScaleFactor: 1});
        assert.equal(await waitUntil(() => document.getElementById('screen').dataset.scale === '3', 5), true);
        await page.setViewport({width: 800, height: 600, deviceScaleFactor: 1});
    });

    test('fullscreen on "f"', {skip: FIREFOX && 'headless Firefox has no fullscreen'}, async () => {
        await startShow();
        await page.keyboard.press('f');
        assert.ok(await waitUntil(() => !!document.fullscreenElement, 3), '"f" did not go fullscreen');
        await page.keyboard.press('f');
        assert.ok(await waitUntil(() => !document.fullscreenElement, 3), '"f" did not leave fullscreen');
        await endShow();
    });

    test('on a touch screen: a pinch never zooms the page nor starts the show, a drag is no hold, a still hold ends it',
        {skip: FIREFOX && 'raw touches go through Chromium\'s DevTools protocol'}, async () => {
        const p = await phonePage();
        try {
            await p.goto(`file://${PAGE}`);
            await waitState('start', 15, p);
            const text = await p.evaluate(() => document.body.innerText);
            assert.ok(text.includes('tap to start') && !text.includes('press a key'), text);
            assert.ok(text.includes('Hold a finger still on the picture'), text);
            // The start screen: pinched, it neither zooms nor starts the show.
            await touch(p, pinch(195, 300));
            await sleep(300);
            assert.equal(await zoom(p), 1, 'a pinch zoomed the start screen');
            assert.equal(await state(p), 'start', 'a pinch started the show');
            // A tap starts it.
            await touch(p, [[[195, 420]]]);
            await waitState('playing', 3, p);
            // Pinches on the picture and on the black beside it, during the show.
            for (const [x, y] of [[195, 420], [195, 120], [195, 760]]) {
                await touch(p, pinch(x, y));
                await sleep(300);
                assert.equal(await zoom(p), 1, `a pinch at ${x}, ${y} zoomed the page`);
                assert.equal(await state(p), 'playing', `a pinch at ${x}, ${y} ended the show`);
            }
            // A finger dragged 150 px over 1.3 s is not a hold.
            await touch(p, [line([120, 420], [270, 420], 40)], 33);
            await sleep(300);
            assert.equal(await state(p), 'playing', 'a drag ended the show');
            // A finger held still for a second is.
            const held = Date.now();
            await touch(p, [Array.from({length: 45}, () => [195, 420])], 33);
            await waitState('ended', 3, p);
            assert.ok(Date.now() - held >= 900, 'ended before the hold was long enough');
            assert.equal(await zoom(p), 1);
        } finally {
            await p.close();
        }
    });

    test('the screen kept on while the show plays: a wake lock at the start, again when the page is back, let go at the end',
        async () => {
        const p = await browser.newPage();
        try {
            // The browser's wake lock, recorded: headless browsers grant none.
            await p.evaluateOnNewDocument(() => {
                window.lockLog = [];
                const locks = [];
                Object.defineProperty(navigator, 'wakeLock', {value: {request(type) {
                    const lock = {type, released: false, release() {
                        lock.released = true;
                        window.lockLog.push('release');
                        return Promise.resolve();
                    }};
                    locks.push(lock);
                    window.lockLog.push('request ' + type);
                    return Promise.resolve(lock);
                }}});
                // As browsers do, a hidden page's locks are let go.
                let visibility = 'visible';
                Object.defineProperty(document, 'visibilityState', {get: () => visibility});
                window.setVisibility = (v) => {
                    visibility = v;
                    if (v === 'hidden') for (const lock of locks) lock.released = true;
                    document.dispatchEvent(new Event('visibilitychange'));
                };
            });
            await p.goto(`file://${PAGE}`);
            await waitState('start', 15, p);
            assert.deepEqual(await p.evaluate(() => window.lockLog), [], 'a wake lock before the show');
            await p.keyboard.press('x');
            await waitState('playing', 2, p);
            assert.ok(await waitUntil(() => window.quillmoss.screenKeptOn(), 2, undefined, p), 'no wake lock while playing');
            // The browser lets a hidden page's lock go; back, the page takes one again.
            await p.evaluate(() => {
                window.setVisibility('hidden');
                window.setVisibility('visible');
            });
            assert.ok(await waitUntil(() => window.lockLog.filter((e) => e === 'request screen').length === 2 &&
                window.quillmoss.screenKeptOn(), 2, undefined, p),
                `no new lock when the page came back: ${await p.evaluate(() => window.lockLog)}`);
            await p.keyboard.press('m');
            await waitState('ended', 3, p);
            assert.ok(await waitUntil(() => window.lockLog.slice(-1)[0] === 'release', 2, undefined, p),
                `the lock was not let go at the end: ${await p.evaluate(() => window.lockLog)}`);
            assert.equal(await p.evaluate(() => window.quillmoss.screenKeptOn()), false);
        } finally {
            await p.close();
        }
    });

    test('a system that suspends the sound: the page takes it back, or says so and the next gesture does; ' +
         'then the song is back in step; and unheard, the song still ends the show', async () => {
        await startShow();
        await waitShowTime(3000, 10);
        // Suspended (a call, another app): the page resumes it by itself.
        await js(() => window.quillmoss.audio.suspend());
        assert.ok(await waitUntil(() => window.quillmoss.audio.state === 'running', 3), 'the page did not resume the sound');
        // Where the browser will not resume it without a gesture: a note,
        // and the next key resumes it. Suspended for 2 s all told.
        await js(() => {
            const audio = window.quillmoss.audio;
            audio.ownResume = audio.resume;
            audio.resume = () => Promise.resolve();
            return audio.suspend();
        });
        assert.ok(await waitUntil(() => {
            const n = document.getElementById('note');
            return !n.hidden && n.textContent.includes('paused by the system');
        }, 6), `no note: '${await note()}'`);
        assert.ok((await note()).includes('press a key to resume it'), await note());
        await sleep(1500);
        await js(() => { window.quillmoss.audio.resume = window.quillmoss.audio.ownResume; });
        await page.keyboard.press('x');
        assert.ok(await waitUntil(() => window.quillmoss.audio.state === 'running', 3), 'the key did not resume the sound');
        assert.equal(await note(), '', 'the note stayed');
        // In step again within a moment of resuming, by the page's figure and,
        // in Chromium, by a clock of the test's own.
        const resumed = await js(() => performance.now());
        while (await js(() => performance.now()) < resumed + 1500) await sleep(50);
        assertInStep(await syncReadings(3), 'after a suspension of 2 s');
        if (!FIREFOX) {
            for (let k = 0; k < 10; k++) {
                const offset = await songOffset();
                assert.ok(offset !== null && Math.abs(offset) < 150, `the song is ${offset} ms off the picture after resuming`);
                await sleep(100);
            }
        }
        await endShow();

        // A short song whose sound the system takes away for good: the show
        // ends all the same, soon after the song would have.
        const song = path.join(TMP, 'short-suspended.mod');
        assert.equal(spawnSync(COMPOSE, ['--patterns', '2', song]).status, 0);
        await open(`file://${makePage(song, path.join(TMP, 'short-suspended.html'))}`);
        await waitState('start', 15);
        await page.keyboard.press(' ');
        const started = await waitState('playing', 2);
        await waitForSong(10);
        await js(() => {
            const audio = window.quillmoss.audio;
            audio.resume = () => Promise.resolve();
            return audio.suspend();
        });
        const ended = await waitState('ended', 30);
        const seconds = (ended - started) / 1000;
        assert.ok(seconds >= 15.0 && seconds <= 20, `the show ended ${seconds} s after the start`);
    });

    test('the note is read over any picture, and announced', async () => {
        await open(`file://${PAGE}#at=zero`);
        await waitState('ended', 10);
        const look = await js(() => {
            const n = document.getElementById('note');
            const style = getComputedStyle(n);
            return {text: n.textContent, colour: style.color, ground: style.backgroundColor, role: n.getAttribute('role'),
                live: n.getAttribute('aria-live'), size: parseFloat(style.fontSize)};
        });
        assert.ok(look.text.includes('bad value'), look.text);
        assert.ok(!/rgba\(.*, 0\)|transparent/.test(look.ground), `the note has no ground of its own: ${look.ground}`);
        const ratio = contrast(look.colour, look.ground);
        assert.ok(ratio >= 7, `contrast ${ratio.toFixed(2)}:1 of ${look.colour} on ${look.ground}`);
        assert.ok(look.size >= 16, `${look.size} px`);
        assert.equal(look.role, 'status');
        assert.equal(look.live, 'polite');
    });

    test('audits: a photosensitivity warning, the canvas named, a landmark, a description, no layout shift, ' +
         'and axe-core finds nothing on the start screen, during the show and at the end', async () => {
        const warning = (p) => p.evaluate(() => {
            const w = document.getElementById('warning');
            const style = getComputedStyle(w);
            return {shown: !w.hidden && w.offsetHeight > 0, text: w.textContent, border: style.borderTopWidth,
                    weight: style.fontWeight};
        });
        await open(`file://${PAGE}`);
        await waitState('start', 15);
        const plain = await warning(page);
        assert.ok(plain.shown && /flashing images/.test(plain.text) && /photosensitive epilepsy/.test(plain.text), plain.text);
        if (!FIREFOX) {
            // With reduced motion asked for (emulated through Chromium's DevTools protocol).
            const reduced = await browser.newPage();
            try {
                await reduced.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
                await reduced.goto(`file://${PAGE}`);
                await waitState('start', 15, reduced);
                const stressed = await warning(reduced);
                assert.ok(stressed.shown && parseFloat(stressed.border) > 0 && Number(stressed.weight) >= 600,
                    `with reduced motion the warning does not stand out: ${JSON.stringify(stressed)}`);
            } finally {
                await reduced.close();
            }
        }
        const facts = await js(() => ({
            role: document.getElementById('screen').getAttribute('role'),
            label: document.getElementById('screen').getAttribute('aria-label'),
            main: !!document.querySelector('main #screen'),
            description: document.querySelector('meta[name="description"]')?.content || '',
        }));
        assert.equal(facts.role, 'img');
        assert.ok(facts.label && facts.label.includes('Quillmoss'), facts.label);
        assert.ok(facts.main, 'the picture is in no landmark');
        assert.ok(facts.description.length > 50, facts.description);
        if (!FIREFOX) {
            // Layout shifts from the page's load to its start screen.
            const p = await browser.newPage();
            try {
                await p.evaluateOnNewDocument(() => {
                    window.shifts = 0;
                    new PerformanceObserver((list) => {
                        for (const e of list.getEntries()) if (!e.hadRecentInput) window.shifts += e.value;
                    }).observe({type: 'layout-shift', buffered: true});
                });
                await p.goto(`file://${PAGE}`);
                await waitState('start', 15, p);
                await sleep(500);
                assert.equal(await p.evaluate(() => window.shifts), 0, 'layout shifts at load');
            } finally {
                await p.close();
            }
        }
        assert.deepEqual(await axeViolations(), [], 'the start screen');
        await page.keyboard.press('x');
        await waitState('playing', 2);
        await waitShowTime(2000, 10);
        assert.deepEqual(await axeViolations(), [], 'during the show');
        await page.keyboard.press('m');
        await waitState('ended', 3);
        assert.deepEqual(await axeViolations(), [], 'at the end');
    });

    test('over a slow network the page shows how far it has come, then its start screen',
        {skip: FIREFOX && 'network throttling goes through Chromium\'s DevTools protocol'}, async () => {
        const server = await serve(path.dirname(PAGE));
        const p = await browser.newPage();
        try {
            await p.emulateNetworkConditions({download: 80 * 1024, upload: 80 * 1024, latency: 100});
            const seen = [];
            p.goto(`http://127.0.0.1:${server.address().port}/${path.basename(PAGE)}`).catch(() => {});
            const deadline = Date.now() + 30000;
            for (;;) {
                const [now, text] = await p.evaluate(() => [document.body?.dataset.state,
                    document.querySelector('#overlay p')?.textContent]).catch(() => [null, null]);
                if (text && seen[seen.length - 1] !== text) seen.push(text);
                if (now === 'start') break;
                assert.ok(Date.now() < deadline, `no start screen: ${seen}`);
                await sleep(20);
            }
            const percents = seen.map((t) => /(\d+) %/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
            assert.ok(percents.length >= 3, `the page showed no progress while it loaded: ${seen}`);
            assert.deepEqual(percents, [...percents].sort((a, b) => a - b), `progress went back: ${percents}`);
        } finally {
            await p.close();
            server.close();
        }
    });

    // Chromium plays into the sound server only from a window (headless, its
    // output is a device of its own): there it runs on an X server of the
    // test's own. Firefox is never asked its output's latency (asking can
    // hang its page), so there the song is heard as late as the server holds
    // its sound, read from the server while the song plays (a stream asked
    // for 1 s holds about 0.5 s); Chromium tells it, and the song must be in
    // step.
    test('the song as heard from the sound server: in step with its picture at a scene change and without gaps, ' +
         'on outputs of 0.3 and 1 s latency and through a held thread', async () => {
        const cases = [['an ordinary output', 0, null],
            ['a page thread held 0.3 s at a time', 0, async (p) => {
                for (let k = 0; k < 6; k++) {
                    await p.evaluate(() => { const end = performance.now() + 300; while (performance.now() < end) {} });
                    await sleep(700);
                }
            }],
            ['an output of 300 ms latency', 300, null],
            ['an output of 1000 ms latency', 1000, null]];
        const xvfb = FIREFOX ? null : await startXvfb();
        try {
            for (const [what, latency, during] of cases) {
                const env = latency ? {PULSE_LATENCY_MSEC: String(latency)} : {};
                // The shared browser where no setting of its own is needed.
                const [own, p] = FIREFOX && !latency ? [null, page] : await newBrowser({env, display: xvfb?.display});
                try {
                    const {offset, correlation, silent, held} = await heardSong(p, during || undefined);
                    console.error(`${what}: the second scene's first notes heard ${offset} ms after their picture ` +
                                  `(correlation ${correlation}); ${silent} ms of the song silent; the server held ` +
                                  `at most ${held} ms`);
                    // Chromium's song in step with its picture; Firefox's
                    // (not asked, page.js's ASK_OUTPUT) as late as what the
                    // server held of it, no more and no less.
                    const late = FIREFOX ? held : 0;
                    assert.ok(Math.abs(offset - late) <= 100,
                              `${what}: heard ${offset} ms after the picture (allowed ${late - 100}..${late + 100}; ` +
                              `correlation ${correlation})`);
                    assert.ok(silent <= 100, `${what}: ${silent} ms of the song came out silent`);
                } finally {
                    await own?.close();
                }
            }
        } finally {
            xvfb?.stop();
        }
    });

    test('a browser without WebAssembly gets a message', async () => {
        const [bare, p] = await newBrowser();
        try {
            await p.evaluateOnNewDocument(() => { delete window.WebAssembly; });
            await p.goto(`file://${PAGE}`);
            assert.ok(await waitUntil(() => document.body.innerText.includes('cannot run WebAssembly'), 5, undefined, p));
        } finally {
            await bare.close();
        }
    });

    test('a browser with scripts off gets a message', async () => {
        const [off, p] = await newBrowser(FIREFOX ? {prefs: {'javascript.enabled': false}} : {});
        try {
            if (!FIREFOX) await p.setJavaScriptEnabled(false);
            await p.goto(`file://${PAGE}`);
            const text = await p.$eval('body', (b) => b.innerText).catch(() => null);
            const html = text ?? fs.readFileSync(PAGE, 'utf8');
            assert.ok(text !== null, 'the page could not be read');
            assert.ok(html.includes('allow scripts'), html.slice(0, 200));
        } finally {
            await off.close();
        }
    });
});
