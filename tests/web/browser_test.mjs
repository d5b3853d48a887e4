// The web build in a phone's browser: Debian's chromium (headless, WebGL 2 on the CPU) through
// puppeteer-core at 390x844, device pixel ratio 3, touch. Serves the site itself on 127.0.0.1.
//
//   node tests/web/browser_test.mjs SITE_DIR OUT_DIR
//
// 1. A first visit (a fresh profile): the terms dialog; a tap on its accept button through the browser's
//    touch events accepts them (terms.png, tutorial.png). Hidden behind another tab the game pauses, and
//    goes on when the page shows again.
// 2. ?autoplay=3 in the same profile: no terms again, the tutorial's three puzzles solved (puzzle.png).
// 3. Reloads: the solves were read back from IndexedDB, so the game opens on the menu (menu.png), and
//    with ?autoplay=1 the puzzle it plays is none of the three; when its pack's bundle is one the page
//    does not preload (past pack_0), it must have been fetched from the site's AssetBundles/.
// 4. Then one more reload takes that bundle from the cache in the data folder.
// The first load (1) transfers at most 5 MB (gzip) before the terms dialog shows.
// Along the way: the browser's back action reaches the game as its back key (1), ?analytics-url posts
// the events to the test's collector (2), and the page's control goes full screen (3).
// Every step fails on a console error, a page error or an error line of the game's log.
import http from 'node:http';
import zlib from 'node:zlib';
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
// What the game posted to the test's analytics collector (?analytics-url=<site>/collect), as parsed bodies.
const collected = [];
const server = http.createServer((request, response) => {
  if (request.method === 'POST' && request.url === '/collect') {
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      try { collected.push(JSON.parse(body)); } catch { collected.push(null); }
      response.writeHead(200, {'Content-Type': 'application/json'}).end('{}');
    });
    return;
  }
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  // Gzipped where the browser takes it, as a static host serves the site, so the first load counts what
  // a player's phone would download.
  const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream'};
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    headers['Content-Encoding'] = 'gzip';
    response.writeHead(200, headers);
    if (request.method === 'HEAD') { response.end(); return; }
    fs.createReadStream(file).pipe(zlib.createGzip()).pipe(response);
    return;
  }
  headers['Content-Length'] = fs.statSync(file).size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') { response.end(); return; }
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

// The bytes the first load may transfer before the terms dialog shows (gzip, as sent).
const firstLoadLimit = 5 * 1000 * 1000;

async function openPage(query) {
  const page = await browser.newPage();
  // What the page transferred (the responses' encoded sizes, headers included), by the browser's count.
  page.transferred = 0;
  const network = await page.target().createCDPSession();
  await network.send('Network.enable');
  network.on('Network.loadingFinished', (event) => { page.transferred += event.encodedDataLength; });
  await page.emulate({
    viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  });
  page.on('console', (message) => {
    const text = message.text();
    if (process.env.BROWSER_TEST_VERBOSE || message.type() === 'error' || message.type() === 'warn') {
      console.log(`[console.${message.type()}] ${text}`);
    }
    if (message.type() === 'error' && !expectedError(text)) fail(`console error: ${text}`);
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

// Lines of the game's error log that a run without a content server gives on the desktop too (the
// packs it would download are not there); every other error fails the test.
const offlineErrors = [/No cached version: pack_\d+/];
function expectedError(text) { return offlineErrors.some((pattern) => pattern.test(text)); }

// Where the terms dialog's accept button is, as a share of the viewport (the dialog's layout).
const acceptAt = {x: 0.5, y: 0.697};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const logOf = (page) => page.evaluate(() => window.prismora.log);
const solvesIn = (log) => log.map((line) => /Autoplay solved (\S+) at/.exec(line)).filter(Boolean).map((m) => m[1]);

// Waits until every committed write has been copied to IndexedDB (engine/platform/browser_storage.h).
async function waitForStorage(page) {
  await page.waitForFunction(() => { const s = window.Module.prismoraStorage; return s && !s.running && !s.again; },
                             {timeout: 10000}).catch(() => fail('the data folder was not saved to IndexedDB'));
}

// Waits for the end of an autoplay run; its exit code.
async function waitForEnd(page) {
  const line = await waitForLog(page, /the run ended \(exit code -?\d+\)/, 'the end of the autoplay');
  return line ? Number(/exit code (-?\d+)/.exec(line)[1]) : null;
}

try {
  // 1. A newcomer: the terms dialog, accepted by a tap through the browser's touch events. The ad
  //    network starts only once the terms are accepted.
  {
    const {page, started} = await openPage('');
    await waitForLog(page, /Game state: LOADING/, 'the start');
    console.log(`[browser-test] the game's first state ${Date.now() - started} ms after the page was asked for`);
    const info = await page.evaluate(() => ({
      dpr: devicePixelRatio, inner: `${innerWidth}x${innerHeight}`, touch: 'ontouchstart' in window,
      canvas: `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`,
    }));
    console.log(`[browser-test] page ${JSON.stringify(info)}`);
    if (info.canvas !== '1170x2532') fail(`the canvas is ${info.canvas}, not 1170x2532 (390x844 at 3x)`);
    await sleep(3000);  // the dialog's entrance
    await page.screenshot({path: path.join(out, 'terms.png')});
    const firstLoad = page.transferred;
    console.log(`[browser-test] first load: ${(firstLoad / 1e6).toFixed(2)} MB transferred before the terms dialog`);
    if (firstLoad > firstLoadLimit) fail(`the first load transferred ${firstLoad} bytes, over ${firstLoadLimit}`);
    if ((await logOf(page)).some((line) => /Test ad network: initialised/.test(line))) {
      fail('the ad network started before the terms were accepted');
    }
    let accepted = false;
    for (let i = 0; i < 10 && !accepted; ++i) {
      await page.touchscreen.tap(390 * acceptAt.x, 844 * acceptAt.y);
      await sleep(1000);
      accepted = (await logOf(page)).some((line) => /Test ad network: initialised/.test(line));
    }
    if (!accepted) fail('tapping accept on the terms did not accept them');
    else console.log(`[browser-test] the terms accepted by a tap after ${Date.now() - started} ms`);
    await sleep(2000);
    await page.screenshot({path: path.join(out, 'tutorial.png')});
    // The browser's back action, once the page has been touched, is the game's back key, and the page
    // stays (its own history entry is pushed again).
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => window.prismora.backs === 1 && history.state && history.state.prismoraBack,
                               {timeout: 5000}).catch(() => fail('the back action was not handed to the game'));
    if (!(await page.evaluate(() => location.href)).startsWith(base)) fail('the back action left the page');
    // Another tab in front hides the page: the game goes to the background, and comes back with it.
    const other = await browser.newPage();
    await other.bringToFront();
    await waitForLog(page, /In the background: the game pauses/, 'the pause when the page is hidden');
    await sleep(500);
    await page.bringToFront();
    await waitForLog(page, /In front again: the game goes on/, 'the game going on when the page shows again');
    await other.close();
    await waitForStorage(page);
    await page.close();
  }

  // 2. The same browser again, ?autoplay=3: no terms (their acceptance was kept), the tutorial's three
  //    puzzles solved.
  let solved = [];
  if (!failures.length) {
    const {page} = await openPage(`?autoplay=3&analytics-url=${encodeURIComponent(base + 'collect')}`);
    if (await waitForLog(page, /Autoplay: tap next in the tutorial/, 'the tutorial')) {
      await sleep(4000);
      await page.screenshot({path: path.join(out, 'puzzle.png')});
    }
    const code = await waitForEnd(page);
    const log = await logOf(page);
    if (code !== 0) fail(`the autoplay ended with exit code ${code}`);
    if (log.some((line) => /Autoplay: tap accept/.test(line))) fail('the terms were asked for again');
    solved = solvesIn(log);
    console.log(`[browser-test] solved: ${solved.join(', ')}`);
    if (solved.length !== 3 || new Set(solved).size !== 3) fail(`the autoplay solved ${solved.length} distinct puzzles, not 3`);
    // ?analytics-url: the events were posted to the collector as JSON arrays of events.
    const events = collected.flatMap((body) => (Array.isArray(body) ? body : [])).map((event) => event && event.name);
    console.log(`[browser-test] analytics posts: ${collected.length}, events: ${events.length}`);
    if (collected.some((body) => !Array.isArray(body))) fail('an analytics post was not a JSON array');
    if (!events.includes('level_start')) fail('no level_start event was posted to ?analytics-url');
    await waitForStorage(page);
    await page.close();
  }

  // 3. A reload: the solves were kept, so the game opens on the menu and offers a puzzle not yet solved.
  if (!failures.length) {
    const {page: shown} = await openPage('');
    if (await waitForLog(shown, /Game state: MENU/, 'the menu after the reload')) {
      await sleep(2500);  // the menu's entrance
      await shown.screenshot({path: path.join(out, 'menu.png')});
      // The page's full-screen control (bottom left) takes the page full screen and hides itself.
      await shown.touchscreen.tap(8 + 18, 844 - 8 - 18);
      await shown.waitForFunction(() => document.fullscreenElement &&
                                            getComputedStyle(document.getElementById('fullscreen')).display === 'none',
                                  {timeout: 5000}).catch(() => fail('the full-screen control did not go full screen'));
    }
    await shown.close();
    const {page} = await openPage('?autoplay=1');
    const code = await waitForEnd(page);
    const log = await logOf(page);
    if (code !== 0) fail(`the reload's autoplay ended with exit code ${code}`);
    const menu = log.findIndex((line) => /Game state: MENU/.test(line));
    const puzzle = log.findIndex((line) => /Game state: PUZZLE/.test(line));
    if (menu < 0 || (puzzle >= 0 && puzzle < menu)) fail('after the reload the game did not open on the menu');
    const next = solvesIn(log);
    if (next.length !== 1 || solved.includes(next[0])) fail(`after the reload it solved ${next.join(', ') || 'nothing'}`);
    // Its pack's bundle was not preloaded: it came from the site's AssetBundles/ and was cached.
    const fetched = log.filter((line) => /Downloaded (pack_\S+) size/.test(line));
    console.log(`[browser-test] bundles fetched: ${fetched.join(' | ') || 'none'}`);
    if (next.length === 1 && !/^pack_(tutorial|0)\//.test(next[0]) && !fetched.length) {
      fail(`the puzzle ${next[0]} played without its pack's bundle being fetched`);
    }
    await waitForStorage(page);
    await page.close();
    // 4. Once more: the fetched bundle is taken from the cache in the data folder, not fetched again.
    if (fetched.length) {
      const pack = /Downloaded (\S+) size/.exec(fetched[0])[1];
      const {page: again} = await openPage('');
      await waitForLog(again, new RegExp(`Loaded from cache bundle: ${pack},`), `${pack} from the cache`);
      if ((await logOf(again)).some((line) => line.includes(`Downloaded ${pack} size`))) fail(`${pack} was fetched again`);
      await again.close();
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
console.log(failures.length ? `[browser-test] ${failures.length} failure(s)` : '[browser-test] passed');
process.exit(failures.length ? 1 : 0);
