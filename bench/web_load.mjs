// How long the page takes to its start screen over a slow network: served
// over http (uncompressed, as from disk or a host that does not compress)
// to headless Chromium under its "Slow 3G" emulation, and what the page
// shows meanwhile. One run per page given:
//
//     node bench/web_load.mjs [PAGE ...]      (default build-web/quillmoss.html)
//
// Needs tests/web's npm packages (scripts/install-deps test).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(path.resolve('tests/web/package.json'));
const puppeteer = require('puppeteer-core');

const pages = process.argv.slice(2).length ? process.argv.slice(2) : ['build-web/quillmoss.html'];
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required']});
for (const file of pages) {
    const data = fs.readFileSync(file);
    const server = http.createServer((request, response) => {
        response.writeHead(200, {'Content-Type': 'text/html'});
        response.end(data);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const page = await browser.newPage();
    await page.emulateNetworkConditions(puppeteer.PredefinedNetworkConditions['Slow 3G']);
    const seen = new Set();
    const started = Date.now();
    page.goto(`http://127.0.0.1:${server.address().port}/`).catch(() => {});
    for (;;) {
        const [state, text] = await page.evaluate(() => [document.body?.dataset.state,
            document.querySelector('#overlay p')?.textContent]).catch(() => [null, null]);
        if (text) seen.add(text);
        if (state === 'start') break;
        if (Date.now() - started > 60000) throw new Error(`${file}: no start screen after 60 s`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const seconds = (Date.now() - started) / 1000;
    console.log(`${file}: ${data.length} bytes, the start screen after ${seconds.toFixed(1)} s on Slow 3G; ` +
                `meanwhile: ${[...seen].filter((t) => !/start/.test(t)).join(' | ')}`);
    await page.close();
    server.close();
}
await browser.close();
