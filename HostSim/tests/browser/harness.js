// What the browser tests of the panel pages share: the plug-in side of the tests (PanelTestServer, serving the
// pages through the browser bridge and printing every call it receives), Debian's Chromium driven headless by
// playwright-core, and screenshots into the build folder.
// Set by the build: NIMBREL_PANEL_TEST_SERVER, NIMBREL_PANELS, NIMBREL_PANEL_FIXTURE, NIMBREL_SCREENSHOTS.
// The scenarios on the real plug-in run the program hostsim with --serve on the built bundle instead:
// NIMBREL_HOSTSIM, NIMBREL_SORVANTA_BUNDLE and NIMBREL_SAMPLES (the project's sample documents).
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const kChromium = '/usr/bin/chromium';
const kWait = 20000;

// Why no browser can be driven here, or nothing when one can.
function browserMissing() {
    if (!fs.existsSync(kChromium)) return kChromium + ' is not installed (Debian package chromium)';
    try {
        require.resolve('playwright-core');
    } catch (error) {
        return 'playwright-core is not installed (npm ci in ' + __dirname + ')';
    }
    return null;
}

// Why these tests cannot run here, or nothing when they can.
function missing() {
    if (!process.env.NIMBREL_PANEL_TEST_SERVER) return 'NIMBREL_PANEL_TEST_SERVER is not set (run through ctest)';
    return browserMissing();
}

// Why the scenarios on the real plug-in cannot run here, or nothing when they can.
function missingHost() {
    if (!process.env.NIMBREL_HOSTSIM || !process.env.NIMBREL_SORVANTA_BUNDLE)
        return 'NIMBREL_HOSTSIM and NIMBREL_SORVANTA_BUNDLE are not set (run through ctest)';
    return browserMissing();
}

// A document of the project's samples, by file name.
function sample(name) {
    return path.join(process.env.NIMBREL_SAMPLES || '.', name);
}

// Starts hostsim --serve on the built bundle with the script `steps` (a list of step objects), in a temporary
// folder of its own, which is also the user's runtime folder; waits until it serves and has run the script.
// Answers {origin, token, pages, folder, lines, step, stop}: step(object) sends one step on the program's
// input and answers its output line; a step that fails rejects with the line.
async function startHost(steps = []) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'nimbrel-hostsim-'));
    const script = path.join(folder, 'script.json');
    fs.writeFileSync(script, JSON.stringify(steps));
    const host = spawn(process.env.NIMBREL_HOSTSIM,
        ['--serve', '--plugin', process.env.NIMBREL_SORVANTA_BUNDLE, script],
        { cwd: folder, env: { ...process.env, XDG_RUNTIME_DIR: folder }, stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = [];
    let listening = null;
    let ended = null;
    host.on('exit', (code, signal) => { ended = 'hostsim ended (' + (signal || code) + ')'; });
    readline.createInterface({ input: host.stdout }).on('line', (line) => {
        const message = JSON.parse(line);
        if (message.listening) listening = message.listening;
        lines.push(message);
    });
    const stepLine = (number) => until(() => lines.find((line) => line.step === number) || ended,
        'the line of step ' + number);
    await until(() => listening || ended, 'hostsim to serve');
    if (!listening) throw new Error(ended + ': ' + JSON.stringify(lines));
    let sent = steps.length;
    if (sent > 0) {
        const last = await stepLine(sent);
        const failed = lines.filter((line) => line.error);
        if (typeof last === 'string' || failed.length > 0)
            throw new Error('the script failed: ' + JSON.stringify(failed));
    }
    return {
        ...listening,
        folder,
        lines,
        async step(object) {
            const number = ++sent;
            host.stdin.write(JSON.stringify(object) + '\n');
            const line = await stepLine(number);
            if (typeof line === 'string') throw new Error(line);
            if (line.error) throw new Error('step ' + JSON.stringify(object) + ' failed: ' + line.error);
            return line;
        },
        // The current document in fixture form, as a dump writes it.
        async dump() {
            await this.step({ dump: 'dump.json' });
            return JSON.parse(fs.readFileSync(path.join(folder, 'dump.json'), 'utf8'));
        },
        async stop() {
            if (!ended) {
                const exited = new Promise((resolve) => host.on('exit', resolve));
                host.stdin.end();
                await exited;
            }
            fs.rmSync(folder, { recursive: true, force: true });
        },
    };
}

// Inside a describe(): starts hostsim with the script and a browser before its tests and ends both after them.
function hostAndBrowse(steps) {
    const { after, before } = require('node:test');
    const session = {};
    before(async () => {
        session.host = await startHost(steps);
        session.browser = await launchBrowser();
    });
    after(async () => {
        if (session.browser) await session.browser.close();
        if (session.host) await session.host.stop();
    });
    return session;
}

// Waits until `done()` answers something true, at most `limit` milliseconds; answers that value.
async function until(done, what, limit = kWait) {
    const end = Date.now() + limit;
    for (;;) {
        const value = done();
        if (value) return value;
        if (Date.now() > end) throw new Error('Timed out waiting for ' + what);
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

// Runs `check` (it reads what a page or a program shows and asserts on it; it may be async) again until it
// passes, at most `limit` milliseconds: for what a panel fills after a call or a pushed model. Answers what
// `check` answers. On time-out fails with the last failed assertion, saying what was awaited; any other error
// fails at once.
async function eventually(what, check, limit = kWait) {
    const assert = require('node:assert/strict');
    const end = Date.now() + limit;
    for (;;) {
        try {
            return await check();
        } catch (error) {
            if (!(error instanceof assert.AssertionError)) throw error;
            if (Date.now() > end) {
                error.message = 'Timed out waiting for ' + what + ': ' + error.message;
                throw error;
            }
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

// Starts the plug-in side; answers {origin, token, pages, calls, waitForCall, stop}.
async function startServer() {
    const server = spawn(process.env.NIMBREL_PANEL_TEST_SERVER,
        [process.env.NIMBREL_PANELS, process.env.NIMBREL_PANEL_FIXTURE], { stdio: ['pipe', 'pipe', 'inherit'] });
    const calls = [];
    let listening = null;
    let ended = null;
    server.on('exit', (code, signal) => { ended = 'the test server ended (' + (signal || code) + ')'; });
    readline.createInterface({ input: server.stdout }).on('line', (line) => {
        const message = JSON.parse(line);
        if (message.listening) listening = message.listening;
        if (message.call) calls.push(message.call);
    });
    await until(() => listening || ended, 'the test server');
    if (!listening) throw new Error(ended);
    return {
        ...listening,
        calls,
        // The first call not yet taken whose function is `name` and that `matches`; waits for it.
        async waitForCall(name, matches = () => true) {
            const call = await until(() => calls.find((c) => !c.taken && c.function === name && matches(c.parameters)),
                'a call of ' + name);
            call.taken = true;
            return call;
        },
        callsOf(name) {
            return calls.filter((c) => c.function === name);
        },
        async stop() {
            if (ended) return;
            const exited = new Promise((resolve) => server.on('exit', resolve));
            server.stdin.end('quit\n');
            await exited;
        },
    };
}

// Debian's Chromium, headless, with a fresh profile and no traffic of its own.
async function launchBrowser() {
    const { chromium } = require('playwright-core');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nimbrel-chromium-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: kChromium,
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
            '--disable-sync', '--no-first-run'],
        viewport: { width: 320, height: 640 },
    });
    // A page's waits end when the harness's own do, well within the test's time-out.
    context.setDefaultTimeout(kWait);
    return {
        context,
        async close() {
            await context.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// Opens a page and records what it should never do: script dialogs, uncaught errors, console errors.
// `prepare(page)`, when given, runs before the page loads (to route its traffic, say).
async function openPage(browser, url, prepare) {
    const page = await browser.context.newPage();
    if (prepare) await prepare(page);
    const troubles = [];
    page.on('dialog', async (dialog) => {
        troubles.push('dialog: ' + dialog.message());
        await dialog.dismiss();
    });
    page.on('pageerror', (error) => troubles.push('page error: ' + error.message));
    page.on('console', (message) => {
        if (message.type() === 'error') troubles.push('console: ' + message.text());
    });
    const response = await page.goto(url);
    return { page, response, troubles };
}

// The whole page, or with { fullPage: false } what the panel shows where it is scrolled to.
async function screenshot(page, name, { fullPage = true } = {}) {
    const folder = process.env.NIMBREL_SCREENSHOTS || path.join(os.tmpdir(), 'nimbrel-panel-screenshots');
    fs.mkdirSync(folder, { recursive: true });
    const file = path.join(folder, name + '.png');
    await page.screenshot({ path: file, fullPage });
    return file;
}

// Checks that a panel fits widths of 220 and 600 pixels in the light and dark themes (a screenshot of each,
// named after `name`), that the themes differ, and that the control reached with Tab from `focusFrom` (a
// locator) shows a visible focus ring.
async function checkLayout(page, name, focusFrom) {
    const assert = require('node:assert/strict');
    for (const scheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme: scheme });
        for (const width of [220, 600]) {
            await page.setViewportSize({ width, height: 640 });
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
            assert.ok(overflow <= 0, scheme + ' at ' + width + ' pixels runs over by ' + overflow);
            await screenshot(page, name + '-' + scheme + '-' + width);
        }
    }
    const background = (scheme) => page.emulateMedia({ colorScheme: scheme })
        .then(() => page.evaluate(() => getComputedStyle(document.body).backgroundColor));
    assert.notEqual(await background('dark'), await background('light'));

    await focusFrom.focus();
    await page.keyboard.press('Tab');
    const ring = await page.evaluate(() => {
        const style = getComputedStyle(document.activeElement);
        return {
            tag: document.activeElement.tagName,
            outline: style.outlineStyle,
            width: parseFloat(style.outlineWidth),
        };
    });
    assert.notEqual(ring.outline, 'none', JSON.stringify(ring));
    assert.ok(ring.width >= 1, JSON.stringify(ring));
}

// In the page: opens a socket and answers whether it opened ("opened") or not ("refused").
function trySocket(page, url) {
    return page.evaluate((address) => new Promise((resolve) => {
        const socket = new WebSocket(address);
        socket.onopen = () => { socket.close(); resolve('opened'); };
        socket.onerror = () => resolve('refused');
    }), url);
}

// Calls dialog.getModel `count` times at once in the page and answers the models it got, in call order.
function readModels(page, dialogID, count) {
    return page.evaluate(([id, times]) => {
        const read = () => new Promise((resolve, reject) => {
            window.nimbrel.dialog.getModel({ dialogID: id }).done((result) => resolve(result.model)).fail(reject);
        });
        return Promise.all(Array.from({ length: times }, read));
    }, [dialogID, count]);
}

// Inside a describe(): starts the test server and a browser before its tests and ends both after them.
// Answers the object whose `server` and `browser` are set once they run.
function serveAndBrowse() {
    const { after, before } = require('node:test');
    const session = {};
    before(async () => {
        session.server = await startServer();
        session.browser = await launchBrowser();
    });
    after(async () => {
        if (session.browser) await session.browser.close();
        if (session.server) await session.server.stop();
    });
    return session;
}

module.exports = {
    missing, until, eventually, startServer, launchBrowser, openPage, screenshot, checkLayout, serveAndBrowse,
    missingHost, sample, startHost, hostAndBrowse, trySocket, readModels,
};
