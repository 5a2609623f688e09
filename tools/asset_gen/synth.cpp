// synthesiser
