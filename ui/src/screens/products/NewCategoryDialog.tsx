// A category made from the products screen: its name and, optionally, the category it sits in.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { Category } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { Select } from '../../components/Select';
import { useAction } from '../../kit/useAction';
import { categoryLabel } from './categories';

export function NewCategoryDialog({
  categories,
  onCreated,
  onClose,
}: {
  categories: readonly Category[];
  onCreated(): void;
  onClose(): void;
}) {
  const { t } = useSignedIn();
  const [name, setName] = useState('');
  const [parentId, setParentId] = useState('');
  const create = useAction(async () => {
    await call('products/createCategory', { name, parentId: parentId || null });
    onCreated();
  });
  const submit = (e?: FormEvent) => {
    e?.preventDefault();
    if (name.trim() !== '') void create.run();
  };
  return (
    <Modal
      title={t('catalogueNewCategory')}
      onClose={onClose}
      locked={create.busy}
      size="sm"
      footer={
        <DialogActions
          confirmLabel={t('create')}
          onCancel={onClose}
          form="new-category"
          busy={create.busy}
          disabled={name.trim() === ''}
        />
      }
    >
      <form id="new-category" className="product-form" onSubmit={submit}>
        {create.failure && <Alert>{create.failure}</Alert>}
        <Field label={t('name')} required>
          {(control) => (
            <Input
              {...control}
              name="categoryName"
              data-autofocus
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          )}
        </Field>
        <Field label={t('catalogueParentCategory')}>
          {(control) => (
            <Select {...control} value={parentId} onChange={(e) => setParentId(e.target.value)}>
              <option value="">—</option>
              {categories.map((c) => (
                <option key={c.id} value={c.id}>
                  {categoryLabel(c, categories)}
                </option>
              ))}
            </Select>
          )}
        </Field>
      </form>
    </Modal>
  );
}
