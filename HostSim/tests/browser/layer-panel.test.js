// The layer panel in a headless browser against the fixture document "carton with faults": its layers, a step
// change, the preflight with its fixes, a failed call, markup in document texts, widths, themes and focus.
// The scenarios run in order on one page, as a designer would work.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kMarkupName = '<img src=x onerror=alert(1)>';
const kSkip = harness.missing();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

// What the panel shows of each layer.
function layerRows(page) {
    return page.$$eval('.layer', (items) => items.map((item) => {
        const value = (role) => {
            const select = item.querySelector('select[data-role=' + role + ']');
            return select ? select.value : null;
        };
        const badge = item.querySelector('.severity');
        return {
            name: item.querySelector('.name').textContent,
            group: value('group'),
            type: value('type'),
            colorant: value('colorant'),
            severity: badge ? badge.textContent : null,
        };
    }));
}

// The role and layer of the control that has the keyboard.
function focused(page) {
    return page.evaluate(() => [document.activeElement.dataset.role, document.activeElement.layerName]);
}

function row(page, name) {
    return page.locator('.layer').filter({ has: page.getByRole('button', { name, exact: true }) });
}

describe('layer panel', { skip: kSkip || false }, () => {
    const session = harness.serveAndBrowse();
    let server;
    let panel;
    let page;

    before(async () => {
        server = session.server;
        panel = await harness.openPage(session.browser, server.pages[kLayersPanel]);
        page = panel.page;
        await page.waitForSelector('.layer');
    });

    test('lists the layers of the document with their steps', async () => {
        assert.deepEqual(await layerRows(page), [
            { name: 'Die line', group: 'Structural', type: 'Cutting', colorant: null, severity: null },
            { name: 'Creases', group: 'Structural', type: 'Creasing', colorant: null, severity: null },
            { name: 'White underprint', group: 'White', type: '', colorant: 'White', severity: null },
            { name: kMarkupName, group: 'Legend', type: '', colorant: null, severity: null },
            { name: 'Artwork', group: '', type: '', colorant: null, severity: null },
        ]);
        // Group names show their translations.
        const groups = await row(page, 'Die line').locator('select[data-role=group] option').allTextContents();
        assert.ok(groups.includes('Plate making'), groups.join(', '));
        assert.ok(server.callsOf('illustrator.getJavaScriptWrapper').length >= 1);
        await harness.screenshot(page, 'layer-panel-layers');
    });

    test('shows a layer named with markup as that text and runs nothing', async () => {
        assert.equal(await row(page, kMarkupName).locator('.name').textContent(), kMarkupName);
        assert.equal(await page.locator('img').count(), 0);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'layer-panel-markup-in-a-layer-name');
    });

    test('choosing a group sends the change and shows the pushed step, the keyboard staying put', async () => {
        const group = row(page, 'Artwork').locator('select[data-role=group]');
        await group.focus();
        await group.selectOption('White');
        const call = await server.waitForCall('dialog.changeModel');
        assert.deepEqual(call.parameters, {
            dialogID: 'dialog-layers',
            change: 'setProcessingStepsGroup',
            parameters: { layerName: 'Artwork', group: 'White' },
        });
        await row(page, 'Artwork').locator('select[data-role=colorant]').waitFor();
        assert.deepEqual((await layerRows(page))[4],
            { name: 'Artwork', group: 'White', type: '', colorant: 'White', severity: null });
        assert.deepEqual(await focused(page), ['group', 'Artwork']);
        await harness.screenshot(page, 'layer-panel-group-chosen');
    });

    test('preflight shows the alerts; a fix is performed and the model read again', async () => {
        await page.getByRole('button', { name: 'Preflight' }).click();
        assert.equal((await server.waitForCall('dialog.doAction')).parameters.action, 'preflight');
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        assert.deepEqual((await layerRows(page)).map((layer) => layer.severity),
            ['Error', 'Ok', 'Ok', 'Warning', 'Ok']);

        await page.getByRole('button', { name: 'Die line', exact: true }).click();
        await page.locator('.alert').nth(1).waitFor();
        assert.deepEqual(await page.locator('.alert .description').allTextContents(), [
            'Objects of layer Die line are filled; a cutting line is a stroke only',
            'Objects of layer Die line do not overprint',
        ]);
        await page.getByRole('button', { name: 'Give the objects of layer Die line the step\'s colorant' }).waitFor();
        await harness.screenshot(page, 'layer-panel-preflight');

        server.callsOf('dialog.getModel').forEach((call) => { call.taken = true; });
        await page.getByRole('button', { name: 'Make the objects of layer Die line stroke only' }).click();
        const perform = await server.waitForCall('trevalis.performAction');
        assert.deepEqual(perform.parameters, { documentID: 'doc-carton', actionInstanceID: 'action-die-stroke' });
        assert.deepEqual((await server.waitForCall('dialog.getModel')).parameters, { dialogID: 'dialog-layers' });
        await page.locator('#severity', { hasText: 'Warning' }).waitFor();
        await page.waitForFunction(() => document.querySelectorAll('.alert').length === 1);
        assert.deepEqual(await page.locator('.alert .description').allTextContents(),
            ['Objects of layer Die line do not overprint']);
        // The performed fix's button is gone; the keyboard is back on its layer.
        assert.deepEqual(await focused(page), ['name', 'Die line']);
    });

    test('a failed call shows its messages in the panel, not in a dialog', async () => {
        await page.getByRole('button', { name: 'Select the objects that knock out' }).click();
        assert.deepEqual((await server.waitForCall('trevalis.performSelector')).parameters,
            { documentID: 'doc-carton', selectorInstanceID: 'selector-gone' });
        await page.locator('#messages').waitFor();
        // The plug-in no longer knows the selector: the report changed, which the panel says in words.
        assert.match(await page.locator('#messages li').first().textContent(), /report has changed/);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'layer-panel-failed-call');
        await page.locator('#messages').getByRole('button', { name: 'Dismiss' }).click();
        await page.locator('#messages').waitFor({ state: 'hidden' });
    });

    test('alert descriptions from the document are text too', async () => {
        await page.getByRole('button', { name: kMarkupName, exact: true }).click();
        await page.locator('.alert .description', { hasText: 'bleed' }).waitFor();
        assert.equal(await page.locator('.alert .description').textContent(),
            'Objects of layer ' + kMarkupName + ' lie in the <b>bleed</b>');
        assert.equal(await page.locator('#details b, #details img').count(), 0);
        assert.deepEqual(panel.troubles, []);
    });

    test('fix all leaves the document Ok', async () => {
        await page.getByRole('button', { name: 'Fix all' }).click();
        assert.deepEqual((await server.waitForCall('trevalis.performAllActions')).parameters,
            { documentID: 'doc-carton' });
        await page.locator('#severity', { hasText: 'Ok' }).waitFor();
        assert.deepEqual((await layerRows(page)).map((layer) => layer.severity), ['Ok', 'Ok', 'Ok', 'Ok', 'Ok']);
        assert.equal(await page.getByRole('button', { name: 'Fix all' }).isDisabled(), true);
        await harness.screenshot(page, 'layer-panel-fixed');
    });

    test('the standard names and colorants are actions of the layer window', async () => {
        for (const [label, action] of [['Standard layer names', 'setStandardLayerNames'],
            ['Standard colorants', 'setStandardColorants']]) {
            await page.getByRole('button', { name: label }).click();
            assert.deepEqual((await server.waitForCall('dialog.doAction')).parameters,
                { dialogID: 'dialog-layers', action, parameters: {} });
        }
    });

    test('fits widths from 220 to 600 pixels in both themes, with the focus visible', async () => {
        await harness.checkLayout(page, 'layer-panel', page.getByRole('button', { name: 'Preflight' }));
    });
});
