// The show in browsers beside the show natively, measured in one run:
//
//   - each scene's draw step (bench/draw_steps.cpp) built natively and as
//     WebAssembly, run in headless Chromium and Firefox, with the ratios;
//   - the page's own frame rate over 10 s of the show in each browser against
//     the display's (requestAnimationFrame's rate, counted in the same page).
//
//     node bench/web_bench.mjs [BUILD] [WEB_BUILD]     (default build and build-web)
//
// Needs `make test` first (or `make test-build web`, and the page tests'
// packages: scripts/install-deps test).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {ENGINES, launch, sleep} from '../tests/web/browsers.mjs';

const BUILD = path.resolve(process.argv[2] || 'build');
const WEB = path.resolve(process.argv[3] || 'build-web');
const SECONDS = 10;

function parse(text) {
    const draws = {};
    for (const line of text.split('\n')) {
        const [kind, name, ns] = line.split(' ');
        if (kind === 'draw') draws[name] = Number(ns);
    }
    return draws;
}

const built = spawnSync('cmake', ['--build', WEB, '--target', 'draw_steps'],
                        {env: {...process.env, NODE_PATH: '/usr/share/nodejs'}, encoding: 'utf8'});
if (built.status !== 0) throw new Error('could not build draw_steps.js: ' + built.stdout + built.stderr);
const native = parse(spawnSync(path.join(BUILD, 'draw_steps'), {encoding: 'utf8'}).stdout);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmoss-bench-'));
fs.copyFileSync(path.join(WEB, 'draw_steps.js'), path.join(folder, 'draw_steps.js'));
fs.writeFileSync(path.join(folder, 'draw_steps.html'),
    "<pre id=out></pre><script>var Module = {print: (t) => document.getElementById('out').textContent += t + '\\n'};</script>" +
    '<script src=draw_steps.js></script>');

const browsers = {}, rates = {};
try {
    for (const engine of ENGINES) {
        const browser = await launch(engine);
        try {
            const page = await browser.newPage();
            await page.goto('file://' + path.join(folder, 'draw_steps.html'));
            await page.waitForFunction((n) => document.getElementById('out').textContent.split('\n').length > n,
                                       {timeout: 180000, polling: 200}, Object.keys(native).length);
            browsers[engine] = parse(await page.evaluate(() => document.getElementById('out').textContent));

            await page.goto('file://' + path.join(WEB, 'quillmoss.html'));
            await page.waitForFunction(() => document.body.dataset.state === 'start', {timeout: 15000});
            await page.keyboard.press('x');
            await page.evaluate(() => {
                window.refreshes = 0;
                (function count() { window.refreshes++; requestAnimationFrame(count); })();
            });
            const read = () => page.evaluate(() => [window.quillmoss.frames, window.refreshes, performance.now()]);
            const [f0, r0, t0] = await read();
            await sleep(SECONDS * 1000);
            const [f1, r1, t1] = await read();
            await page.keyboard.press('m');
            const seconds = (t1 - t0) / 1000;
            rates[engine] = [(f1 - f0) / seconds, (r1 - r0) / seconds, seconds];
        } finally {
            await browser.close();
        }
    }
} finally {
    fs.rmSync(folder, {recursive: true, force: true});
}

const us = (ns) => (ns === undefined ? '-' : (ns / 1000).toFixed(2));
const ratio = (web, ns) => (web === undefined ? '-' : (web / ns).toFixed(2) + ' x');
console.log('| scene | native (µs) | ' + ENGINES.map((e) => `WebAssembly in ${e} (µs) | ratio`).join(' | ') + ' |');
console.log('|---|---|' + ENGINES.map(() => '---|---|').join(''));
for (const [name, ns] of Object.entries(native)) {
    console.log(`| ${name} | ${us(ns)} | ` + ENGINES.map((e) => `${us(browsers[e][name])} | ${ratio(browsers[e][name], ns)}`).join(' | ') + ' |');
}
console.log();
for (const engine of ENGINES) {
    const [frames, refreshes, seconds] = rates[engine];
    console.log(`The page in ${engine} over ${seconds.toFixed(1)} s of the show: ${frames.toFixed(1)} frames per second, ` +
                `the display's refresh ${refreshes.toFixed(1)} per second.`);
}
