// On the real plug-in through hostsim --serve, with the sample carton: both panels follow the document after
// their own actions and each other's (the host reports the plug-in's changes of layers and selection), and
// the layer panel's choosers keep the keyboard while the plug-in pushes models. The scenarios run in order on
// one document, as a designer would work.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kObjectsPanel = 'com.nimbrel.illustrator.sorvanta.processingstepsforobjects';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

function row(page, name) {
    return page.locator('.layer').filter({ has: page.getByRole('button', { name, exact: true }) });
}

// Waits until the layer panel lists exactly these layer names, in this order.
function listed(page, names) {
    return page.waitForFunction((expected) => JSON.stringify(
        [...document.querySelectorAll('.layer .name')].map((name) => name.textContent)) === JSON.stringify(expected),
    names);
}

function stepsOf(dumped) {
    return Object.fromEntries(dumped.layers.map((layer) => [layer.name, layer.step || null]));
}

describe('panels that follow the document on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse([{ open: harness.sample('carton.json') }]);
    let host;
    let layers;
    let page;

    before(async () => {
        host = session.host;
        layers = await harness.openPage(session.browser, host.pages[kLayersPanel]);
        page = layers.page;
        await page.waitForSelector('.layer');
    });

    test('choosers are named after their layer and fit their texts at 300 pixels', async () => {
        await page.setViewportSize({ width: 300, height: 640 });
        const group = page.getByRole('combobox', { name: 'Die line: group', exact: true });
        assert.equal(await group.inputValue(), '');
        await page.getByRole('combobox', { name: 'Artwork: type', exact: true }).waitFor();
        // The chosen text, as the chooser draws it, with its padding and the arrow beside it.
        const room = await group.evaluate((select) => {
            const style = getComputedStyle(select);
            const context = document.createElement('canvas').getContext('2d');
            context.font = style.font;
            const text = context.measureText(select.options[select.selectedIndex].textContent).width;
            return select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 16 - text;
        });
        assert.ok(room >= 0, '"No processing step" is short of ' + -room + ' pixels');
        await harness.screenshot(page, 'host-follow-300');
        await page.setViewportSize({ width: 320, height: 640 });
    });

    test('"Standard layer names" shows the new names; a type typed afterwards is in the document', async () => {
        for (const [layer, group] of [['Die line', 'Structural'], ['Creases', 'Structural'], ['White', 'White']])
            await page.getByRole('combobox', { name: layer + ': group', exact: true }).selectOption(group);
        await page.getByRole('combobox', { name: 'Creases: type', exact: true }).selectOption('Creasing');
        await page.waitForFunction(() => document.querySelector('select[aria-label="Creases: type"]').value ===
            'Creasing' && document.querySelector('select[aria-label="White: group"]').value === 'White');

        await page.getByRole('button', { name: 'Standard layer names' }).click();
        await listed(page, ['Cutting', 'Creasing', 'Varnish', 'Artwork', 'White']);

        // Type-ahead on a chooser while each letter's change is pushed back: "perf" reaches Perforating.
        const type = page.getByRole('combobox', { name: 'Cutting: type', exact: true });
        await type.focus();
        await page.keyboard.type('perf');
        assert.equal(await type.inputValue(), 'Perforating');
        await page.keyboard.press('Tab');
        await page.waitForFunction(() =>
            document.querySelector('select[aria-label="Cutting: type"]').value === 'Perforating');
        const steps = stepsOf(await host.dump());
        assert.deepEqual(steps.Cutting, { group: 'Structural', type: 'Perforating' });
        assert.deepEqual(steps.Creasing, { group: 'Structural', type: 'Creasing' });
        assert.equal(steps['Die line'], undefined);
        assert.deepEqual(layers.troubles, []);
        await harness.screenshot(page, 'host-follow-standard-names');
    });

    test('an out-of-date fix says that the report changed, without its identifier, and shows it again', async () => {
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.getByRole('button', { name: 'Cutting', exact: true }).click();
        assert.equal(await page.getByRole('button', { name: 'Cutting', exact: true }).getAttribute('aria-expanded'),
            'true');
        assert.equal(await page.getByRole('button', { name: 'Cutting', exact: true }).getAttribute('aria-controls'),
            'details');
        const fixes = page.locator('#details .alert button:not([title])');
        await fixes.first().waitFor();
        const shown = await page.locator('#details .alert').count();
        const description = await fixes.first().textContent();
        // The same fix, performed from elsewhere: the panel's button is out of date.
        const performed = await host.step({ perform: { layer: 'Cutting', alert: 0, action: 0 } });
        assert.equal(performed.description, description);
        await fixes.first().click();
        await page.locator('#messages li', { hasText: 'report has changed' }).waitFor();
        const text = await page.locator('#messages').textContent();
        assert.doesNotMatch(text, /[0-9a-f]{8}-[0-9a-f]{4}-|not found/);
        // Read again: the fix performed elsewhere is gone from the alerts.
        await page.waitForFunction((count) => document.querySelectorAll('#details .alert').length === count - 1,
            shown);
        assert.deepEqual(layers.troubles, []);
        await harness.screenshot(page, 'host-follow-out-of-date-fix');

        // Dismissed, the messages give the keyboard back to a control of the panel.
        await page.locator('#messages').getByRole('button', { name: 'Dismiss' }).click();
        await page.locator('#messages').waitFor({ state: 'hidden' });
        await page.locator('#preflight:focus').waitFor();
    });

    test('after "Fix all" the list has the document\'s order, every layer is Ok and the keyboard is on Preflight',
        async () => {
            await page.getByRole('button', { name: 'Preflight' }).click();
            await page.locator('#severity .severity').waitFor();
            await page.getByRole('button', { name: 'Fix all' }).click();
            await page.locator('#preflight:focus').waitFor();
            const order = (await host.dump()).layers.map((layer) => layer.name);
            assert.ok(order.indexOf('White') < order.indexOf('Artwork'), order.join(', '));
            await listed(page, order);
            // Checked and passed: every layer says so.
            await page.waitForFunction((count) => [...document.querySelectorAll('.layer-head .severity')]
                .filter((badge) => badge.textContent === 'Ok').length === count, order.length);
            assert.deepEqual(layers.troubles, []);
            await harness.screenshot(page, 'host-follow-fixed');
        });

    test('the objects panel shows the moved art\'s new step; the layer panel shows the layer it made', async () => {
        const objects = await harness.openPage(session.browser, host.pages[kObjectsPanel]);
        await host.step({ selectArt: ['logo mark'] });
        await objects.page.locator('#current-paint', { hasText: 'Black' }).waitFor();
        // A group without a layer yet: the move makes one.
        await objects.page.locator('#change-group').selectOption('Braille');
        const label = await objects.page.locator('#change-group option[value=Braille]').textContent();
        await objects.page.waitForFunction(() => document.getElementById('set').disabled === false);
        await objects.page.getByRole('button', { name: 'Move to the step\'s layer' }).click();
        // The moved art is still selected: the panel shows its new step without being told again.
        await objects.page.locator('#current-group', { hasText: label }).waitFor();
        const dumped = await host.dump();
        const holder = dumped.layers.find((layer) => JSON.stringify(layer.art || []).includes('"logo mark"'));
        assert.equal(holder.step.group, 'Braille');
        await listed(page, dumped.layers.map((layer) => layer.name));
        assert.deepEqual(objects.troubles, []);
        assert.deepEqual(layers.troubles, []);
        await objects.page.close();
    });
});
