// On the real plug-in through hostsim --serve: the preflight of the sample carton, whose step layers carry
// known faults, shows its alerts in the layer panel; performing an alert's action removes that alert, and
// "fix all" leaves the document "Ok".
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

const kSteps = [
    { open: harness.sample('carton.json') },
    { setStep: { layer: 'Die line', group: 'Structural', type: 'Cutting' } },
    { setStep: { layer: 'Creases', group: 'Structural', type: 'Creasing' } },
    { setStep: { layer: 'Varnish', group: 'Varnish' } },
    { setStep: { layer: 'White', group: 'White' } },
];

// The alerts of a layer as the plug-in reports them in the current report, read by hostsim on its own.
async function alertsOf(host, layer) {
    const line = await host.step({
        call: 'trevalis.layer.getAlertInfo', parameters: { reportID: '${reportID}', layerName: layer },
    });
    return line.result.alerts;
}

// Inside a describe(): hostsim on the sample carton after the steps above (or `steps`), a browser, and the
// layer panel open in it before the tests; answers {host, panel, page}, set once they run. `prepare` as for
// harness.openPage.
function openLayerPanel(prepare, steps = kSteps) {
    const session = harness.hostAndBrowse(steps);
    const opened = {};
    before(async () => {
        opened.host = session.host;
        opened.panel = await harness.openPage(session.browser, session.host.pages[kLayersPanel], prepare);
        opened.page = opened.panel.page;
        await opened.page.waitForSelector('.layer');
    });
    return opened;
}

describe('preflight on the plug-in', { skip: kSkip || false }, () => {
    const opened = openLayerPanel();
    let host;
    let panel;
    let page;
    before(() => ({ host, panel, page } = opened));

    test('preflight shows the alerts of the faulty layers', async () => {
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        const severities = await page.$$eval('.layer', (items) => items.map((item) => {
            const badge = item.querySelector('.severity');
            return [item.querySelector('.name').textContent, badge ? badge.textContent : null];
        }));
        // The layers that passed say "Ok".
        const rated = Object.fromEntries(severities.filter(([, severity]) => severity !== 'Ok'));
        assert.deepEqual(Object.keys(rated).sort(), ['Die line', 'Varnish', 'White']);

        await page.getByRole('button', { name: 'Die line', exact: true }).click();
        const expected = await alertsOf(host, 'Die line');
        assert.ok(expected.length >= 2, JSON.stringify(expected));
        await harness.eventually('the alerts of layer Die line', async () => assert.deepEqual(
            await page.locator('.alert .description').allTextContents(), expected.map((alert) => alert.description)));
        await harness.screenshot(page, 'host-preflight-alerts');
    });

    test('performing an alert\'s action removes that alert', async () => {
        const before = await alertsOf(host, 'Die line');
        const [first, ...rest] = before;
        await page.getByRole('button', { name: first.actions[0].description, exact: true }).click();
        await harness.eventually('the alerts left of layer Die line', async () => assert.deepEqual(
            await page.locator('.alert .description').allTextContents(), rest.map((alert) => alert.description)));
        assert.deepEqual((await alertsOf(host, 'Die line')).map((alert) => alert.description),
            rest.map((alert) => alert.description));
        await harness.screenshot(page, 'host-preflight-action-performed');
    });

    test('fix all leaves the document Ok, also for a new preflight', async () => {
        await page.getByRole('button', { name: 'Fix all' }).click();
        await page.locator('#severity', { hasText: 'Ok' }).waitFor();
        const line = await host.step({ preflight: {} });
        assert.equal(line.severity, 'Ok');
        assert.deepEqual(line.layers, []);
        await page.locator('#severity', { hasText: 'Ok' }).waitFor();
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-preflight-fixed');
    });
});

// The layer names that the panel lists and the severity badge of each (null: none).
function badges(page) {
    return page.$$eval('.layer', (items) => items.map((item) => {
        const badge = item.querySelector('.layer-head .severity');
        return [item.querySelector('.name').textContent, badge ? badge.textContent : null];
    }));
}

// Renaming layers makes the shown report out of date: the panel rates no layer until the next preflight, the
// alerts of the renamed layer close and every layer's alerts open afterwards. Fix all's own layer move does
// not make its report out of date.
describe('preflight across renamed layers on the plug-in', { skip: kSkip || false }, () => {
    const opened = openLayerPanel();
    let host;
    let panel;
    let page;
    before(() => ({ host, panel, page } = opened));

    test('in a panel 300 pixels wide and scrolled down, a message shows where the user is', async () => {
        await page.setViewportSize({ width: 300, height: 500 });
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        await page.getByRole('button', { name: 'Varnish', exact: true }).click();
        const fix = page.locator('#details .alert button:not([title])').first();
        await fix.scrollIntoViewIfNeeded();
        assert.ok(await page.evaluate(() => window.scrollY) > 0, 'the page is not scrolled');
        // The same fix, performed from elsewhere: the panel's button is out of date.
        await host.step({ perform: { layer: 'Varnish', alert: 0, action: 0 } });
        await fix.click();
        await page.locator('#messages li', { hasText: 'report has changed' }).waitFor();
        // The message in the visible area, the keyboard on the layer and not under the message.
        await harness.eventually('the message and the focused layer in view', async () => {
            const seen = await page.evaluate(() => {
                const message = document.getElementById('messages').getBoundingClientRect();
                const focus = document.activeElement.getBoundingClientRect();
                return { message: [message.top, message.bottom], focus: [focus.top, focus.bottom],
                    focused: document.activeElement.textContent, height: window.innerHeight };
            });
            assert.equal(seen.focused, 'Varnish');
            assert.ok(seen.message[0] >= 0 && seen.message[1] <= seen.focus[0] && seen.focus[1] <= seen.height,
                JSON.stringify(seen));
        });
        await harness.screenshot(page, 'host-preflight-300-message', { fullPage: false });
        await page.locator('#messages').getByRole('button', { name: 'Dismiss' }).click();
        await page.locator('#messages').waitFor({ state: 'hidden' });
        await page.setViewportSize({ width: 320, height: 640 });
    });

    test('standard layer names drop the report and close the alerts; the panel keeps working to Ok', async () => {
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        await page.getByRole('button', { name: 'Die line', exact: true }).click();
        await page.locator('#details .alert').first().waitFor();

        await page.getByRole('button', { name: 'Standard layer names' }).click();
        await page.getByRole('button', { name: 'Cutting', exact: true }).waitFor();
        await harness.eventually('the report to be gone', async () => assert.deepEqual(await badges(page), [
            ['Cutting', null], ['Creasing', null], ['Varnish', null], ['Artwork', null], ['White', null]]));
        assert.equal(await page.locator('#severity').textContent(), '');
        assert.equal(await page.getByRole('button', { name: 'Fix all' }).isDisabled(), true);
        assert.equal(await page.locator('#details').isHidden(), true);
        assert.equal(await page.locator('#messages').isHidden(), true);
        await harness.screenshot(page, 'host-preflight-renamed');

        // Every layer's alerts open again, under the new names.
        await page.getByRole('button', { name: 'Cutting', exact: true }).click();
        await page.locator('#details-status', { hasText: 'Run the preflight' }).waitFor();
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        const expected = (await alertsOf(host, 'Cutting')).map((alert) => alert.description);
        assert.ok(expected.length >= 2 && expected.every((text) => text.includes('"Cutting"')), expected.join());
        await harness.eventually('the alerts of layer Cutting', async () => assert.deepEqual(
            await page.locator('.alert .description').allTextContents(), expected));

        // Fix all moves the White layer above the artwork: no rename, and the check after the fixes rates
        // every layer Ok.
        await page.getByRole('button', { name: 'Fix all' }).click();
        await page.locator('#severity', { hasText: 'Ok' }).waitFor();
        const order = (await host.dump()).layers.map((layer) => layer.name);
        assert.ok(order.indexOf('White') < order.indexOf('Artwork'), order.join(', '));
        await harness.eventually('every layer Ok', async () => assert.deepEqual(await badges(page),
            order.map((name) => [name, 'Ok'])));
        const line = await host.step({ preflight: {} });
        assert.equal(line.severity, 'Ok');
        assert.deepEqual(line.layers, []);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-preflight-renamed-fixed');
    });
});

// An alert that no fix removes stays after Fix all: the panel rates every layer as a new preflight does, and
// says "Ok" only for the layers that pass it.
describe('fix all with an alert no fix removes on the plug-in', { skip: kSkip || false }, () => {
    const opened = openLayerPanel(undefined, [...kSteps, { setStep: { layer: 'Varnish', group: 'Lacquer' } }]);
    let host;
    let panel;
    let page;
    before(() => ({ host, panel, page } = opened));

    test('the badges after Fix all are those of a new preflight', async () => {
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        const varnish = (await alertsOf(host, 'Varnish')).map((alert) => alert.description);
        assert.ok(varnish.some((text) => text.includes('is not defined')), varnish.join());

        await page.getByRole('button', { name: 'Fix all' }).click();
        // The die line's faults have fixes: its badge turns Ok once the model after Fix all is shown.
        await harness.eventually('the die line fixed', async () => assert.deepEqual(
            (await badges(page)).find(([name]) => name === 'Die line'), ['Die line', 'Ok']));
        const shown = await badges(page);
        const line = await host.step({ preflight: {} });
        const rated = Object.fromEntries(line.layers.map((layer) => [layer.name, layer.severity]));
        assert.equal(rated.Varnish, 'Error', JSON.stringify(line));
        assert.deepEqual(shown, shown.map(([name]) => [name, rated[name] || 'Ok']));
        assert.equal(await page.locator('#severity').textContent(), line.severity);
        assert.equal(await page.getByRole('button', { name: 'Fix all' }).isDisabled(), false);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-preflight-unfixable');
    });
});

// "Standard layer names" can swap two layers' names, when each layer's step is the other's standard name: the
// report made before rated the layers under the names they had, so it goes with the swap. The next preflight
// rates each layer as it is, and Fix all then really fixes the document.
describe('preflight across names swapped by the standard names on the plug-in', { skip: kSkip || false }, () => {
    const opened = openLayerPanel();
    let host;
    let panel;
    let page;
    before(() => ({ host, panel, page } = opened));

    async function chooseType(layer, type) {
        await page.getByRole('combobox', { name: layer + ': type', exact: true }).selectOption(type);
        await page.waitForFunction(([name, value]) =>
            document.querySelector('select[aria-label="' + name + ': type"]').value === value, [layer, type]);
    }

    test('the swap drops the report; the next one rates each layer as it is and Fix all fixes them', async () => {
        await page.getByRole('button', { name: 'Standard layer names' }).click();
        await page.getByRole('button', { name: 'Cutting', exact: true }).waitFor();
        // The die line's layer takes the creases' step and the other way round.
        await chooseType('Cutting', 'Creasing');
        await chooseType('Creasing', 'Cutting');
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        assert.ok((await badges(page)).some(([, severity]) => severity !== 'Ok'));

        await page.getByRole('button', { name: 'Standard layer names' }).click();
        await harness.eventually('the swapped names without ratings', async () => assert.deepEqual(await badges(page), [
            ['Creasing', null], ['Cutting', null], ['Varnish', null], ['Artwork', null], ['White', null]]));
        // The die line's art is on "Creasing" now, the creases' on "Cutting".
        const art = Object.fromEntries((await host.dump()).layers.map((layer) => [layer.name,
            (layer.art || []).map((object) => object.id)]));
        assert.ok(art.Creasing.includes('outline') && art.Cutting.includes('crease top'), JSON.stringify(art));
        assert.equal(await page.locator('#severity').textContent(), '');
        assert.equal(await page.getByRole('button', { name: 'Fix all' }).isDisabled(), true);
        await harness.screenshot(page, 'host-preflight-swapped');

        // Rated as the host's own preflight of the same document rates each layer.
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        const shown = await badges(page);
        const line = await host.step({ preflight: {} });
        const rated = Object.fromEntries(line.layers.map((layer) => [layer.name, layer.severity]));
        assert.ok(line.layers.find((layer) => layer.name === 'Creasing').alerts.length > 0, JSON.stringify(line));
        assert.deepEqual(shown, shown.map(([name]) => [name, rated[name] || 'Ok']));

        await page.getByRole('button', { name: 'Fix all' }).click();
        await page.locator('#severity', { hasText: 'Ok' }).waitFor();
        const again = await host.step({ preflight: {} });
        assert.equal(again.severity, 'Ok');
        assert.deepEqual(again.layers, []);
        assert.deepEqual(panel.troubles, []);
    });
});

// The role and layer of the control that has the keyboard.
function focused(page) {
    return page.evaluate(() => [document.activeElement.dataset.role, document.activeElement.layerName]);
}

// The user renames and deletes layers in the host while the panel has the keyboard on one of them.
describe('layers renamed and deleted in the host on the plug-in', { skip: kSkip || false }, () => {
    const opened = openLayerPanel();
    let host;
    let panel;
    let page;
    before(() => ({ host, panel, page } = opened));

    test('the keyboard stays with a renamed layer and goes to the next layer when its own is deleted', async () => {
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        const rows = [
            // [the control with the keyboard, the change in the host, where the keyboard goes]
            [['name', 'Creases'], { name: 'Creases', rename: 'Folds' }, ['name', 'Folds']],
            [['group', 'Varnish'], { name: 'Varnish', delete: true }, ['group', 'Artwork']],
            [['name', 'White'], { name: 'White', delete: true }, ['name', 'Artwork']],
        ];
        for (const [from, change, to] of rows) {
            const control = from[0] === 'name' ? page.getByRole('button', { name: from[1], exact: true })
                : page.getByRole('combobox', { name: from[1] + ': ' + from[0], exact: true });
            await control.focus();
            assert.deepEqual(await focused(page), from);
            await host.step({ layer: change });
            await harness.eventually('the keyboard after ' + JSON.stringify(change),
                async () => assert.deepEqual(await focused(page), to));
        }
        // The renamed and deleted layers took the report along.
        assert.deepEqual(await badges(page), [['Die line', null], ['Folds', null], ['Artwork', null]]);
        assert.deepEqual(panel.troubles, []);
    });
});

// Models pushed to a page that the test can hold back, as a slow connection would deliver them late: the page
// then acts on layers that the host has renamed already. Models arriving while `on` is true wait until
// `release()`; `prepare` routes a page's connection to the host through here.
function lateModels() {
    const held = { on: false, models: [], send: null };
    held.release = () => {
        held.on = false;
        held.models.splice(0).forEach((message) => held.send(message));
    };
    held.prepare = (page) => page.routeWebSocket(/\/\.bridge\/socket/, (socket) => {
        const server = socket.connectToServer();
        held.send = (message) => socket.send(message);
        socket.onMessage((message) => server.send(message));
        server.onMessage((message) => {
            if (held.on && String(message).includes('modelChanged')) held.models.push(message);
            else socket.send(message);
        });
    });
    return held;
}

// A fix clicked on a page that has not yet heard of the rename acts on no layer: the panel says that the
// document changed and, as the report went with the rename, that no report is shown now.
describe('fixes of a layer renamed in the host meanwhile on the plug-in', { skip: kSkip || false }, () => {
    const held = lateModels();
    const opened = openLayerPanel(held.prepare);
    let host;
    let panel;
    let page;
    before(() => ({ host, panel, page } = opened));

    test('an alert\'s fix and the layer\'s own fix say that the report is gone', async () => {
        const fixes = [
            ['an alert\'s fix', '#details .alert button:not([title])'],
            ['the layer\'s own fix', '#operations button'],
        ];
        for (const [fix, selector] of fixes) {
            await page.getByRole('button', { name: 'Preflight' }).click();
            await page.locator('#severity', { hasText: 'Error' }).waitFor();
            if (await page.locator('#details').isHidden()) {
                await page.getByRole('button', { name: 'Die line', exact: true }).click();
            }
            const button = page.locator(selector).first();
            await button.waitFor();
            const before = (await host.dump()).layers;

            held.on = true;
            await host.step({ layer: { name: 'Die line', rename: 'Cutting' } });
            await button.click();
            await page.locator('#messages li', { hasText: 'without a preflight report' }).waitFor();
            assert.match(await page.locator('#messages').textContent(), /run the preflight to see their alerts/, fix);
            // Read again: the renamed layer, unrated.
            await page.getByRole('button', { name: 'Cutting', exact: true }).waitFor();
            assert.equal(await page.locator('#severity').textContent(), '', fix);
            assert.deepEqual((await host.dump()).layers.map((layer) => layer.art),
                before.map((layer) => layer.art), fix + ' changed the document');
            held.release();

            await page.locator('#messages').getByRole('button', { name: 'Dismiss' }).click();
            await page.locator('#messages').waitFor({ state: 'hidden' });
            await host.step({ layer: { name: 'Cutting', rename: 'Die line' } });
            await page.getByRole('button', { name: 'Die line', exact: true }).waitFor();
        }
        assert.deepEqual(panel.troubles, []);
    });
});
