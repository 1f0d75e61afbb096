// The layer panel and the objects panel open at once in one browser: each shows its own model, each takes only
// the results of its own calls although every result reaches both, and the objects panel sends its changes
// and its move into a step's layer.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kObjectsPanel = 'com.nimbrel.illustrator.sorvanta.processingstepsforobjects';
const kSkip = harness.missing();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

describe('two panels', { skip: kSkip || false }, () => {
    const session = harness.serveAndBrowse();
    let server;
    let layers;
    let objects;

    before(async () => {
        server = session.server;
        [layers, objects] = await Promise.all([
            harness.openPage(session.browser, server.pages[kLayersPanel]),
            harness.openPage(session.browser, server.pages[kObjectsPanel]),
        ]);
        await layers.page.waitForSelector('.layer');
        await objects.page.locator('#current-group', { hasText: 'Structural' }).waitFor();
    });

    test('each panel shows the model pushed to it', async () => {
        assert.equal(await layers.page.locator('.layer').count(), 5);
        assert.deepEqual(await objects.page.locator('.current dd').allTextContents(),
            ['Structural', 'Cutting', '—', '100% Black']);
        assert.equal(await objects.page.locator('#change-group').inputValue(), '');
        assert.equal(await objects.page.locator('#set').isDisabled(), true);
        await harness.screenshot(layers.page, 'two-panels-layers');
        await harness.screenshot(objects.page, 'two-panels-objects');
    });

    test('each panel gets its own call results', async () => {
        const [fromLayers, fromObjects] = await Promise.all([
            harness.readModels(layers.page, 'dialog-layers', 5),
            harness.readModels(objects.page, 'dialog-objects', 5),
        ]);
        assert.ok(fromLayers.every((model) => Array.isArray(model.layers) && model.layers.length === 5));
        assert.ok(fromObjects.every((model) => model.current && model.current.paint === '100% Black' && !model.layers));
        // The test server prints each call before it answers it; the lines come in on a pipe of their own.
        await harness.eventually('the ten model reads on the plug-in side',
            () => assert.equal(server.callsOf('dialog.getModel').length, 10));
    });

    test('the objects panel sends the step to apply and moves the selection into its layer', async () => {
        await objects.page.locator('#change-group').selectOption('White');
        assert.deepEqual((await server.waitForCall('dialog.changeModel')).parameters,
            { dialogID: 'dialog-objects', change: 'setChangeGroup', parameters: { group: 'White' } });
        await objects.page.locator('#change-colorant-label').waitFor();
        assert.equal(await objects.page.locator('#change-colorant').inputValue(), 'White');

        await objects.page.getByRole('checkbox', { name: 'Follow the selection\'s step' }).check();
        assert.deepEqual((await server.waitForCall('dialog.changeModel')).parameters,
            { dialogID: 'dialog-objects', change: 'setLinkChangeToCurrent', parameters: { link: true } });
        await objects.page.waitForFunction(() => document.getElementById('change-type').value === 'Cutting');
        await objects.page.getByRole('checkbox', { name: 'Follow the selection\'s step' }).uncheck();
        await server.waitForCall('dialog.changeModel', (parameters) => parameters.parameters.link === false);

        await objects.page.getByRole('button', { name: 'Move to the step\'s layer' }).click();
        assert.deepEqual((await server.waitForCall('dialog.doAction')).parameters,
            { dialogID: 'dialog-objects', action: 'set', parameters: {} });
        await objects.page.locator('#done', { hasText: 'in the step\'s layer' }).waitFor();
        await harness.screenshot(objects.page, 'two-panels-objects-moved');
        await objects.page.getByRole('button', { name: 'Copy to the step\'s layer' }).click();
        assert.deepEqual((await server.waitForCall('dialog.doAction')).parameters,
            { dialogID: 'dialog-objects', action: 'copyAndSet', parameters: {} });

        // Nothing of this reached the layer panel's model.
        const toLayers = server.callsOf('dialog.changeModel').filter((c) => c.parameters.dialogID !== 'dialog-objects');
        assert.deepEqual(toLayers, []);
        assert.deepEqual(layers.troubles, []);
        assert.deepEqual(objects.troubles, []);
    });

    test('a reloaded panel is closed and opened again, and gets its model again', async () => {
        await layers.page.reload();
        await layers.page.waitForSelector('.layer');
        assert.equal(await layers.page.locator('.layer').count(), 5);
        assert.deepEqual(layers.troubles, []);
    });
});
