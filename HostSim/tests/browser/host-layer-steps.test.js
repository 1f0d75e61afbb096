// On the real plug-in through hostsim --serve, with the sample carton: the layer panel lists the document's
// layers, and choosing a group fills in its default type and colorant, which the document then holds.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

function row(page, name) {
    return page.locator('.layer').filter({ has: page.getByRole('button', { name, exact: true }) });
}

function choice(page, name, role) {
    return row(page, name).locator('select[data-role=' + role + ']');
}

describe('layer panel on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse([{ open: harness.sample('carton.json') }]);
    let host;
    let panel;

    before(async () => {
        host = session.host;
        panel = await harness.openPage(session.browser, host.pages[kLayersPanel]);
        await panel.page.waitForSelector('.layer');
    });

    test('lists the layers of the document in its order', async () => {
        const names = await panel.page.locator('.layer .name').allTextContents();
        assert.deepEqual(names, host.lines[1].layers);
        assert.deepEqual(await choice(panel.page, 'Die line', 'group').inputValue(), '');
        await harness.screenshot(panel.page, 'host-layer-panel-layers');
    });

    test('a group brings its default type and colorant, and the layer holds the step', async () => {
        const rows = [
            // The group's default definition has a type and a colorant, shown by its description.
            ['Varnish', 'GWG__PlateMaking',
                { group: 'GWG__PlateMaking', type: 'GWG__StationInfo', colorant: 'GWG__Default' }, 'Default'],
            // One with a type and no colorant.
            ['Die line', 'Structural', { group: 'Structural', type: 'Cutting' }],
        ];
        for (const [layer, group, step, shown] of rows) {
            await choice(panel.page, layer, 'group').selectOption(group);
            await panel.page.waitForFunction(([name, type]) => {
                const item = [...document.querySelectorAll('.layer')]
                    .find((entry) => entry.querySelector('.name').textContent === name);
                const select = item && item.querySelector('select[data-role=type]');
                return select && select.value === type;
            }, [layer, step.type]);
            const colorant = choice(panel.page, layer, 'colorant');
            if (step.colorant) {
                assert.equal(await colorant.inputValue(), step.colorant);
                assert.equal(await colorant.evaluate((select) => select.selectedOptions[0].textContent), shown);
            } else {
                assert.equal(await colorant.count(), 0);
            }
        }
        const dumped = await host.dump();
        const steps = Object.fromEntries(dumped.layers.map((layer) => [layer.name, layer.step || null]));
        for (const [layer, , step] of rows) assert.deepEqual(steps[layer], step, layer);
        assert.equal(steps.Artwork, null);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(panel.page, 'host-layer-panel-group-chosen');
    });
});
