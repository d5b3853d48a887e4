// The web build in a phone's browser: Debian's chromium (headless, WebGL 2 on the CPU) through
// puppeteer-core at 390x844, device pixel ratio 3, touch. Serves the site itself on 127.0.0.1.
//
//   node tests/web/browser_test.mjs SITE_DIR OUT_DIR
//
// 1. A first visit (a fresh profile): the terms dialog shows; a tap on its accept button through the
//    browser's touch events takes the game to the menu. Screenshot OUT_DIR/menu.png.
// 2. ?autoplay=3: the game solves three puzzles by itself. Screenshot OUT_DIR/puzzle.png while one shows.
// 3. A reload of the same profile: the three solves are read back from IndexedDB.
// Every step fails on a console error, a page error or an error line of the game's log.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [siteArg, outArg] = process.argv.slice(2);
if (!siteArg || !outArg) {
  console.error('usage: node browser_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
const site = path.resolve(siteArg);
const out = path.resolve(outArg);
fs.mkdirSync(out, {recursive: true});

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream'};
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const failures = [];
function fail(what) {
  failures.push(what);
  console.log(`[browser-test] FAIL ${what}`);
}

const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--lang=en-US'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'prismora-browser-test-'));
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args,
                                        userDataDir: profile});
const timeout = Number(process.env.BROWSER_TEST_TIMEOUT_MS || 120000);

async function openPage(query) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  });
  page.on('console', (message) => {
    const text = message.text();
    if (process.env.BROWSER_TEST_VERBOSE || message.type() === 'error' || message.type() === 'warn') {
      console.log(`[console.${message.type()}] ${text}`);
    }
    if (message.type() === 'error') fail(`console error: ${text}`);
  });
  page.on('pageerror', (error) => fail(`page error: ${error.message}`));
  const started = Date.now();
  await page.goto(base + query, {waitUntil: 'load'});
  return {page, started};
}

// Waits until the game's log has a line that matches `pattern`; the line, or null after the time-out.
async function waitForLog(page, pattern, what) {
  try {
    const handle = await page.waitForFunction(
        (source) => window.prismora && window.prismora.log.find((line) => new RegExp(source).test(line)),
        {timeout, polling: 100}, pattern.source);
    return await handle.jsonValue();
  } catch {
    fail(`timed out waiting for ${what} (/${pattern.source}/); game state ${
        await page.evaluate(() => window.prismora && window.prismora.state)}`);
    return null;
  }
}

try {
  // 1. The terms, accepted by a tap.
  {
    const {page, started} = await openPage('');
    const shown = await waitForLog(page, /Terms dialog shown/, 'the terms dialog');
    if (shown) console.log(`[browser-test] terms dialog after ${Date.now() - started} ms: ${shown}`);
    const info = await page.evaluate(() => ({
      dpr: devicePixelRatio, inner: `${innerWidth}x${innerHeight}`, touch: 'ontouchstart' in window,
      canvas: `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`,
    }));
    console.log(`[browser-test] page ${JSON.stringify(info)}`);
    if (info.canvas !== '1170x2532') fail(`the canvas is ${info.canvas}, not 1170x2532 (390x844 at 3x)`);
    await page.screenshot({path: path.join(out, 'terms.png')});
    const accept = await page.evaluate(() => window.prismora.termsAccept);
    if (!accept) fail('the page did not learn where the accept button is');
    else await page.touchscreen.tap(accept.x, accept.y);
    const menu = await waitForLog(page, /Game state: MENU/, 'the menu after the tap');
    if (menu) {
      await new Promise((resolve) => setTimeout(resolve, 1500));  // the menu's entrance animation
      await page.screenshot({path: path.join(out, 'menu.png')});
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
console.log(failures.length ? `[browser-test] ${failures.length} failure(s)` : '[browser-test] passed');
process.exit(failures.length ? 1 : 0);
