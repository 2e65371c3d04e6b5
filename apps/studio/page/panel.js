// Controls made from the module's field table, one kind of control per kind of field. A
// control's field number is its row's index in its record's array; its label and a slider's ends
// are the table's (the ends are what makes sense on screen: the box beside a slider takes any
// value the format allows, and the module refuses the others).

// A choice field's select, its options the table's.
export function choiceSelect(field) {
  const select = document.createElement('select');
  select.dataset.field = field.Name;
  for (const choice of field.Choices) select.add(new Option(choice.Label, String(choice.Value)));
  return select;
}

// A control's row; `field` names it for the page's tests and styles (a choice's select carries
// the name instead).
function labelRow(className, field) {
  const row = document.createElement('label');
  row.className = className;
  if (field) row.dataset.field = field.Name;
  return row;
}

function input(type) {
  const element = document.createElement('input');
  element.type = type;
  return element;
}

function choiceControl(field, access) {
  const row = labelRow('text');
  const select = choiceSelect(field);
  if (access.id) select.id = access.id(field);
  select.addEventListener('change', () => {
    access.set(Number(select.value));
    access.changed();
  });
  row.append(field.Label + ' ', select);
  return { row, refresh: () => { select.value = String(access.get()); } };
}

// `set` returns false when the module refused the value: the box is marked and keeps it.
function numberControl(field, access) {
  const row = labelRow('slider', field);
  const slider = input('range');
  slider.min = field.SliderMin;
  slider.max = field.SliderMax;
  const number = input('number');
  row.append(field.Label, slider, number);
  const apply = (value) => {
    const ok = access.set(Math.trunc(Number(value)));
    number.classList.toggle('rejected', !ok);
    const stored = access.get();
    slider.value = stored;
    if (ok) number.value = stored;
  };
  slider.addEventListener('input', () => apply(slider.value));
  number.addEventListener('change', () => apply(number.value));
  return { row, refresh: () => { const v = access.get(); slider.value = v; number.value = v; number.classList.remove('rejected'); } };
}

function flagControl(field, access) {
  const row = labelRow('switch', field);
  const box = input('checkbox');
  box.addEventListener('change', () => access.set(box.checked ? 1 : 0));
  row.append(box, ' ' + field.Label);
  return { row, refresh: () => { box.checked = access.get() !== 0; } };
}

const controlOfKind = { choice: choiceControl, number: numberControl, flag: flagControl };
const kindOrder = ['choice', 'number', 'flag'];

// One record's controls in `parent`: its choices, then its numbers, then its flags, each in the
// table's order. record: { get(field), set(field, value), changed() after a choice, id(field) for
// a choice's select }. Returns refresh(), which shows the record's values.
export function recordControls(parent, fields, record) {
  const controls = [];
  for (const kind of kindOrder) {
    fields.forEach((field, number) => {
      if (field.Kind !== kind) return;
      const access = {
        get: () => record.get(number),
        set: (value) => record.set(number, value),
        changed: record.changed || (() => {}),
        id: record.id,
      };
      const control = controlOfKind[kind](field, access);
      parent.append(control.row);
      controls.push(control);
    });
  }
  return () => { for (const control of controls) control.refresh(); };
}
