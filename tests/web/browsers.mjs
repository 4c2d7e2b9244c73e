// Headless Chromium and Firefox ESR, from Debian, driven by puppeteer-core
// (pinned in package.json; scripts/install-deps installs it), with a
// PulseAudio server of their own to play into: the page tests and
// bench/web_bench.mjs start their browsers here.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const ENGINES = ['chromium', 'firefox'];

// A PulseAudio server in user mode with one null sink (quillmoss_null) and
// nothing else; returns {server: PULSE_SERVER's value, record(seconds), stop()}.
export async function startPulse(folder) {
    const xdg = path.join(folder, 'xdg');
    fs.mkdirSync(xdg, {recursive: true, mode: 0o700});
    const child = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
        '--use-pid-file=no', '-L', 'module-native-protocol-unix', '-L', 'module-null-sink sink_name=quillmoss_null',
        '--log-target=file:' + path.join(folder, 'pulse.log')], {env: {...process.env, XDG_RUNTIME_DIR: xdg}, stdio: 'ignore'});
    const socket = path.join(xdg, 'pulse', 'native');
    for (let i = 0; i < 200 && !fs.existsSync(socket); i++) await sleep(25);
    if (!fs.existsSync(socket)) throw new Error('PulseAudio did not start: ' + fs.readFileSync(path.join(folder, 'pulse.log'), 'utf8'));
    const server = 'unix:' + socket;
    const pactl = (...args) => String(spawnSync('pactl', args, {env: {...process.env, PULSE_SERVER: server},
        encoding: 'utf8'}).stdout);
    return {
        server,
        stop() { child.kill('SIGKILL'); },
        // How many streams play into the server now.
        streams() {
            return pactl('list', 'short', 'sink-inputs').split('\n').filter((line) => line.trim()).length;
        },
        // How long the server holds sound played into it before a listener
        // hears it (the largest of its streams' buffer and sink latencies,
        // ms); null with no stream.
        heldMs() {
            const held = [...pactl('list', 'sink-inputs').matchAll(/Buffer Latency: (\d+) usec\s+Sink Latency: (\d+) usec/g)]
                .map(([, buffer, sink]) => Math.round((Number(buffer) + Number(sink)) / 1000));
            return held.length ? Math.max(...held) : null;
        },
        // Starts recording the sink; stop() returns the RMS level of what
        // was heard, in dBFS (-Infinity for digital silence).
        record() {
            const chunks = [];
            const parec = spawn('parec', ['-d', 'quillmoss_null.monitor', '--raw', '--format=s16le', '--channels=1'],
                {env: {...process.env, PULSE_SERVER: server}, stdio: ['ignore', 'pipe', 'ignore']});
            parec.stdout.on('data', (chunk) => chunks.push(chunk));
            return {
                async stop() {
                    parec.kill('SIGTERM');
                    await new Promise((resolve) => parec.once('close', resolve));
                    const all = Buffer.concat(chunks);
                    let sum = 0;
                    const n = Math.floor(all.length / 2);
                    for (let i = 0; i < n; i++) sum += (all.readInt16LE(2 * i) / 32768) ** 2;
                    return n ? 10 * Math.log10(sum / n) : -Infinity;
                },
            };
        },
    };
}

// An X server of the caller's own (Xvfb), for a browser with a window;
// returns {display: DISPLAY's value, stop()}.
export async function startXvfb() {
    const child = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp', '-screen', '0', '1024x768x24'],
        {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    const number = await new Promise((resolve, reject) => {
        let text = '';
        child.stdio[3].on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) resolve(text.trim());
        });
        child.once('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it started`)));
    });
    return {display: ':' + number, stop() { child.kill('SIGKILL'); }};
}

// launch(ENGINE, {pulse, autoplay, args, prefs, env, display}): a headless
// browser, or one with a window on `display` (an X server's DISPLAY).
// autoplay (default true) lets a page start its sound without a gesture the
// browser counts; args are Chromium's extra switches, prefs Firefox's.
export async function launch(engine, {pulse = null, autoplay = true, args = [], prefs = {}, env = {}, viewport,
                                      display = null} = {}) {
    const environment = {...process.env, ...env};
    if (pulse) environment.PULSE_SERVER = pulse.server;
    if (display) environment.DISPLAY = display;
    if (engine === 'firefox') {
        return puppeteer.launch({
            browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: !display, env: environment,
            extraPrefsFirefox: {
                'media.autoplay.default': autoplay ? 0 : 1,
                'media.autoplay.blocking_policy': 0,
                'media.cubeb.sandbox': false,
                ...prefs,
            },
        });
    }
    if (engine !== 'chromium') throw new Error('unknown engine ' + engine);
    const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmoss-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium', headless: !display, env: environment, userDataDir: userData,
        ...(viewport === undefined ? {} : {defaultViewport: viewport}),
        args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--window-size=800,600',
               `--autoplay-policy=${autoplay ? 'no-user-gesture-required' : 'document-user-activation-required'}`, ...args],
    });
    browser.once('disconnected', () => {
        try {
            fs.rmSync(userData, {recursive: true, force: true, maxRetries: 5});
        } catch {
            // Chromium may still be writing there as it goes; a later run's folder is another.
        }
    });
    return browser;
}

export function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}
